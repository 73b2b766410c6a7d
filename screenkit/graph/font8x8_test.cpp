#include "screenkit/graph/font8x8.h"

#include <gtest/gtest.h>

#include <map>

namespace px {
namespace {

int Lit(const std::array<uint8_t, 8>& glyph) {
  int count = 0;
  for (uint8_t row : glyph) count += __builtin_popcount(row);
  return count;
}

// Lit pixels in one row, or in one column, of a glyph.
int RowWidth(const std::array<uint8_t, 8>& glyph, int row) {
  return __builtin_popcount(glyph[row]);
}
int ColumnHeight(const std::array<uint8_t, 8>& glyph, int column) {
  int count = 0;
  for (uint8_t row : glyph) count += (row >> (7 - column)) & 1;
  return count;
}

TEST(Font8x8, DrawsEveryCharacterButTheBlanks) {
  for (int code = 0; code < 256; ++code) {
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(Lit(Glyph8x8(static_cast<uint8_t>(code))) == 0, blank) << "code " << code;
  }
}

// A glyph drawn twice by mistake (a copied line in the table) shows up here.
TEST(Font8x8, PrintableCharactersAreAllDifferent) {
  std::map<std::array<uint8_t, 8>, int> seen;
  for (int code = 1; code < 255; ++code) {
    const auto& glyph = Glyph8x8(static_cast<uint8_t>(code));
    if (Lit(glyph) == 0) continue;
    const auto [it, fresh] = seen.emplace(glyph, code);
    EXPECT_TRUE(fresh) << "code " << code << " looks like code " << it->second;
  }
}

TEST(Font8x8, LettersLeaveAColumnBetweenCharacters) {
  for (int code = 33; code <= 126; ++code) {
    if (code == '_') continue;  // underscores join up
    EXPECT_EQ(ColumnHeight(Glyph8x8(static_cast<uint8_t>(code)), 7), 0) << "code " << code;
  }
}

TEST(Font8x8, OnlyDescendersReachTheBottomRow) {
  for (int code = 33; code <= 126; ++code) {
    const bool descender =
        std::string_view("gjpqy,;_").find(static_cast<char>(code)) != std::string_view::npos;
    EXPECT_EQ(Glyph8x8(static_cast<uint8_t>(code))[7] != 0, descender) << "code " << code;
  }
}

// The menu arrows: 16 points right, 17 left, 30 up, 31 down.
TEST(Font8x8, ArrowTrianglesPointTheirWay) {
  const auto& right = Glyph8x8(16);
  const auto& left = Glyph8x8(17);
  EXPECT_GT(ColumnHeight(right, 0), ColumnHeight(right, 5));
  EXPECT_GT(ColumnHeight(left, 6), ColumnHeight(left, 1));
  const auto& up = Glyph8x8(30);
  const auto& down = Glyph8x8(31);
  EXPECT_GT(RowWidth(up, 6), RowWidth(up, 1));
  EXPECT_GT(RowWidth(down, 1), RowWidth(down, 6));
  // Mirror images of each other.
  for (int c = 0; c < 7; ++c) EXPECT_EQ(ColumnHeight(right, c), ColumnHeight(left, 6 - c));
  for (int r = 0; r < 8; ++r) EXPECT_EQ(RowWidth(up, r), RowWidth(down, 7 - r)) << "row " << r;
}

TEST(Font8x8, FullBlockAndSharpS) {
  for (uint8_t row : Glyph8x8(219)) EXPECT_EQ(row, 0xFF);
  // 225: a sharp s drawn like a beta, its stem running down past the line.
  const auto& beta = Glyph8x8(225);
  EXPECT_EQ(ColumnHeight(beta, 0), 7);
  EXPECT_NE(beta[7], 0);
  EXPECT_NE(beta[0] & 0x7F, 0);
}

}  // namespace
}  // namespace px
