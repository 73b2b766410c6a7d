#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/codecs/png_writer.h"

// PNG files of any colour type, bit depth and interlacing read through libpng
// as 8-bit RGBA pixels, or palette indexes and the palette.
namespace px {

// A palette PNG keeps its indexes and palette; any other is RGBA.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;      // width * height * 4: red, green, blue, alpha
  std::vector<uint8_t> indexes;   // width * height palette indexes, or none
  std::vector<uint32_t> palette;  // 0xAARRGGBB, alpha from tRNS (else 0xFF)
  std::vector<PngText> texts;     // tEXt, zTXt and iTXt chunks in file order
  bool indexed() const { return !indexes.empty(); }
  uint32_t At(int x, int y) const;  // 0xRRGGBB of the pixel
  uint8_t AlphaAt(int x, int y) const;
};

struct PngReadResult {
  RgbaPicture picture;
  std::optional<std::string> error;  // why not, when the picture was not read
};

// Reads a whole PNG held in memory. A picture wider or higher than max_side
// is refused from its header, before its pixels are allocated or inflated;
// so is any chunk of more than 1 MB. Broken files (cut short, a checksum
// that does not match, a palette index past the palette) are refused with a
// line that says why; so is image data that goes on after the picture is
// whole (it is not inflated to its end).
PngReadResult DecodePng(std::span<const uint8_t> png, int max_side);

// As DecodePng, from a file read whole into memory (one read a file).
PngReadResult ReadPngFile(const std::string& file, int max_side);

}  // namespace px
