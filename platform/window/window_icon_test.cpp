/*
 * Checks IcsPicture on icons built byte by byte: cell order and colours in one test, refused input
 * in the other.
 */
#include "platform/window/private/window_icon.h"

#include <gtest/gtest.h>

#include <vector>

namespace px {
namespace {

// An ICS of width x height with cell (c, r) (1-based) set to colour.
std::vector<uint8_t> Ics(int width, int height) {
  // 2530 is 30 + 50 * 50, the smallest size IcsPicture accepts, so dropping one byte makes the
  // file too short.
  std::vector<uint8_t> bytes(2530, 0);
  bytes[0] = static_cast<uint8_t>(width);
  bytes[1] = static_cast<uint8_t>(width >> 8);
  bytes[2] = static_cast<uint8_t>(height);
  bytes[3] = static_cast<uint8_t>(height >> 8);
  return bytes;
}
void SetCell(std::vector<uint8_t>& ics, int c, int r, uint8_t colour) {
  ics[30 + (c - 1) * 50 + (r - 1)] = colour;
}

TEST(WindowIcon, CellsBecomeRowsOfPixelsInTheVgaColours) {
  std::vector<uint8_t> ics = Ics(3, 2);
  SetCell(ics, 1, 1, 15);
  SetCell(ics, 3, 1, 1);
  SetCell(ics, 2, 2, 4);
  SetCell(ics, 4, 1, 14);  // beyond the width: not part of the icon
  const IconPicture picture = IcsPicture(ics);
  EXPECT_EQ(picture.width, 3);
  EXPECT_EQ(picture.height, 2);
  // Two rows of three: cells (1, 1) to (3, 1) come first, then (1, 2) to (3, 2).
  const std::vector<uint32_t> expect = {0xFFFFFFFF, 0xFF000000, 0xFF0000AA,
                                        0xFF000000, 0xFFAA0000, 0xFF000000};
  EXPECT_EQ(picture.pixels, expect);
}

TEST(WindowIcon, BytesThatAreNoIconGiveNoPicture) {
  std::vector<uint8_t> short_file = Ics(32, 32);
  short_file.pop_back();
  // A width of -1 is stored as two 0xFF bytes and read back as 65535, so it fails the upper bound.
  const std::vector<std::vector<uint8_t>> cases = {
      short_file, Ics(0, 32), Ics(32, 51), Ics(-1, 32), {}};
  for (const std::vector<uint8_t>& bytes : cases) {
    const IconPicture picture = IcsPicture(bytes);
    EXPECT_EQ(picture.width, 0);
    EXPECT_TRUE(picture.pixels.empty());
  }
}

}  // namespace
}  // namespace px
