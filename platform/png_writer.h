#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/screen.h"

// Indexed-colour PNG files (8 bits a pixel, colour type 3) of the emulated
// screen or of any buffer of colour numbers, compressed with our own deflate
// (fixed Huffman codes, LZ77 matches), no library.
namespace px {

// DOS error 13, "data invalid": what WritePng returns for a picture it cannot
// encode (no pixels, a pixel past the palette).
constexpr int kPngInvalidData = 13;

// width x height palette indexes, row by row; palette entries 0xRRGGBB, 1 to
// 256 of them. Empty when the arguments do not describe a picture: a size
// below 1, a pixel count other than width x height, an index past the palette.
std::vector<uint8_t> EncodeIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                                      std::span<const uint32_t> palette);

// The screen in its current mode: colour numbers as indexes into the mode's
// 16 palette entries. Empty on the text screen, which has no pixels.
std::vector<uint8_t> EncodeScreenPng(const Screen& screen);

// Write a PNG file, replacing any file of that name only once the whole file
// is written (it is written beside it and renamed over it). 0, or a DOS error
// number: kPngInvalidData when there is nothing to encode.
int WritePng(const std::string& file, const Screen& screen);
int WritePng(const std::string& file, int width, int height, std::span<const uint8_t> pixels,
             std::span<const uint32_t> palette);

// The checksums PNG and zlib use: CRC-32 (ISO 3309) and Adler-32.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
uint32_t Adler32(std::span<const uint8_t> bytes);

// A zlib stream (RFC 1950) of the bytes.
std::vector<uint8_t> ZlibCompress(std::span<const uint8_t> bytes);

}  // namespace px
