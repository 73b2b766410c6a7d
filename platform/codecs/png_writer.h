#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/dos_result.h"
#include "platform/pc/screen.h"

// Indexed-colour PNG files (colour type 3) of the emulated screen or of any
// picture of palette indexes, written with zlib.
namespace px {

// DOS error 13, "data invalid": what WritePng returns for a picture it cannot
// encode (no pixels, a pixel past the palette).
constexpr int kPngInvalidData = 13;

// A tEXt chunk: a keyword of 1 to 79 Latin-1 characters and its text.
struct PngText {
  std::string keyword;
  std::string text;
};

// The picture to encode: its size, its palette (entries 0xRRGGBB, 1 to 256,
// at most 2^bit_depth of them), the bits a pixel (1, 2, 4 or 8) and text
// chunks, written before the pixels in the order given.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::span<const uint32_t> palette;
  int bit_depth = 8;
  std::vector<PngText> texts;
};

// Fills row y (top row 0) with width palette indexes, one a byte.
using PngRowSource = std::function<void(int y, uint8_t* row)>;

// The smallest bit depth whose indexes reach every palette entry.
int BitDepthFor(size_t palette_size);

// The PNG file of the picture: width x height palette indexes, row by row,
// one a byte. Empty when the picture cannot be encoded: a size below 1, a
// pixel count other than width x height, a palette empty, too long for the
// bit depth or past 256 entries, a bit depth other than 1, 2, 4 or 8, an
// index past the palette, a text keyword PNG does not allow. Unfiltered, in
// one IDAT chunk at zlib's best level. The same picture always gives the same
// bytes.
std::vector<uint8_t> EncodeIndexedPng(const IndexedPicture& picture,
                                      std::span<const uint8_t> pixels);
// The same, rows asked for top to bottom.
std::vector<uint8_t> EncodeIndexedPng(const IndexedPicture& picture, const PngRowSource& rows);

// width x height palette indexes, row by row, 8 bits a pixel.
std::vector<uint8_t> EncodeIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                                      std::span<const uint32_t> palette);

// The screen in its current mode: colour numbers as indexes into the mode's
// 16 palette entries, 8 bits a pixel. Empty on the text screen, which has no
// pixels.
std::vector<uint8_t> EncodeScreenPng(const Screen& screen);

// Write a PNG file, replacing any file of exactly that name only once the
// whole file is written (it is written beside it and renamed over it). A
// failure is placed "create FILE", "write FILE" or "close FILE"; "write FILE"
// with kPngInvalidData when there is nothing to encode.
DosResult WritePng(const std::string& file, const Screen& screen);
DosResult WritePng(const std::string& file, int width, int height, std::span<const uint8_t> pixels,
                   std::span<const uint32_t> palette);
// The encoded bytes of any PNG file, written the same way.
DosResult WritePngBytes(const std::string& file, std::span<const uint8_t> png);

}  // namespace px
