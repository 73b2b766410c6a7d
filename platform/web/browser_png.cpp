// The page's build has no libpng (emscripten's port of it is a download):
// PNG pictures are refused with that reason, as a broken one would be.

#include "platform/codecs/png_reader.h"

namespace px {

uint32_t RgbaPicture::At(int x, int y) const {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

uint8_t RgbaPicture::AlphaAt(int x, int y) const {
  return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3];
}

PngReadResult DecodePng(std::span<const uint8_t> /*png*/, int /*max_side*/) {
  return {{}, "PNG pictures are not read in the browser"};
}

PngReadResult ReadPngFile(const std::string& /*file*/, int /*max_side*/) {
  return {{}, "PNG pictures are not read in the browser"};
}

}  // namespace px
