/*
 * Turns the bytes of an ICS icon into rows of opaque 32-bit pixels, giving an empty picture when
 * there are too few bytes or a side is outside 1 to 50.
 */
#include "platform/window/private/window_icon.h"

#include "platform/pc/graphics_modes.h"

namespace px {

IconPicture IcsPicture(std::span<const uint8_t> ics) {
  constexpr size_t kCells = 30;
  constexpr int kSide = 50;
  if (ics.size() < kCells + kSide * kSide) return {};
  const int width = ics[0] | ics[1] << 8;
  const int height = ics[2] | ics[3] << 8;
  if (width < 1 || width > kSide || height < 1 || height > kSide) return {};
  const std::array<uint32_t, 16>& palette = FindMode(kVGA, kVGAHi)->palette;
  IconPicture picture{width, height, {}};
  picture.pixels.reserve(static_cast<size_t>(width) * height);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      // Columns are 50 bytes apart whatever the height: c = 2, r = 1 is byte 131.
      picture.pixels.push_back(0xFF000000u | palette[ics[kCells + c * kSide + r] & 15]);
    }
  }
  return picture;
}

}  // namespace px
