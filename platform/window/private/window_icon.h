#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The window's icon, from an icon source file (ICS): width and height as
// 16-bit little-endian numbers, a description (a length byte and 25
// characters), then 50 x 50 cells of colour numbers, column by column (cell
// (c, r), 1-based, at byte 30 + (c - 1) * 50 + (r - 1)).
namespace px {

struct IconPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xFFRRGGBB, row by row
};

// Each cell of the icon one pixel, in the VGA's 16 colours. Empty (0 x 0)
// when the bytes are no ICS: shorter than one, or a size outside 1 to 50.
IconPicture IcsPicture(std::span<const uint8_t> ics);

}  // namespace px
