/*
 * Checks Icon's starting state, shifts, fills, size limits and equality. The tests on cells start
 * from a patterned icon and keep a copy of it, and the shift and fill tests then compare all 50 x
 * 50 cells, so a change outside the size in use is noticed as well.
 */
#include "iconfile/icon.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace px {
namespace {

// Undo keeps whole copies: a copy is one block of bytes.
static_assert(std::is_trivially_copyable_v<Icon>);

// Every cell a colour of its own column and row, hidden cells included.
Icon Patterned(int width, int height) {
  Icon icon;
  icon.set_size(width, height);
  for (int c = 1; c <= kGridCells; ++c) {
    // The sum is cut to one byte: cell (50, 50) gets 1000 - 768 = 232. Neighbours differ by 17
    // across and 3 down, so a shift by one cell shows.
    for (int r = 1; r <= kGridCells; ++r) icon.set_cell(c, r, static_cast<uint8_t>(c * 17 + r * 3));
  }
  return icon;
}

// Brings an index one step off the grid back to the opposite edge: 0 gives 49 % 50 + 1 = 50, and
// 51 gives 100 % 50 + 1 = 1. Adding 49 first keeps the remainder from going negative at 0.
int Wrapped(int index) { return (index + kGridCells - 1) % kGridCells + 1; }

TEST(Icon, StartsEmptyAt30By25) {
  const Icon icon;
  EXPECT_EQ(icon.width(), 30);
  EXPECT_EQ(icon.height(), 25);
  EXPECT_EQ(icon.cells(), CellArray{});
}

TEST(Icon, ShiftsRotateAll2500CellsByOne) {
  struct Case {
    const char* name;
    void (Icon::*shift)();
    int from_column, from_row;  // where the cell now at (c, r) came from, relative
  };
  const Case cases[] = {
      {"up", &Icon::ShiftUp, 0, +1},
      {"down", &Icon::ShiftDown, 0, -1},
      {"left", &Icon::ShiftLeft, +1, 0},
      {"right", &Icon::ShiftRight, -1, 0},
  };
  for (const Case& k : cases) {
    // A size far below 50 x 50 makes a shift that moved only the cells in use fail.
    const Icon before = Patterned(13, 7);
    Icon icon = before;
    (icon.*k.shift)();
    EXPECT_EQ(icon.width(), 13) << k.name;
    EXPECT_EQ(icon.height(), 7) << k.name;
    for (int c = 1; c <= kGridCells; ++c) {
      for (int r = 1; r <= kGridCells; ++r) {
        // After ShiftUp, row 50 must hold the old row 1, since Wrapped(51) is 1.
        ASSERT_EQ(icon.cell(c, r), before.cell(Wrapped(c + k.from_column), Wrapped(r + k.from_row)))
            << k.name << " at " << c << ", " << r;
      }
    }
  }
}

TEST(Icon, FillStaysWithinTheSizeClearTakesEveryCell) {
  Icon icon = Patterned(10, 7);
  const Icon before = icon;
  icon.Fill(6);
  for (int c = 1; c <= kGridCells; ++c) {
    for (int r = 1; r <= kGridCells; ++r) {
      // Both limits matter: cell (10, 8) is in a filled column but below the height, so it must
      // keep its colour.
      const bool inside = c <= 10 && r <= 7;
      ASSERT_EQ(icon.cell(c, r), inside ? 6 : before.cell(c, r)) << c << ", " << r;
    }
  }
  icon.Clear();
  EXPECT_EQ(icon.cells(), CellArray{});
  EXPECT_EQ(icon.width(), 10);
  EXPECT_EQ(icon.height(), 7);
}

TEST(Icon, SizeStaysWithin2To50) {
  struct Case {
    int width, height, step;
    SizeChange dw, dh;
    int new_width, new_height;
  };
  // The rows go past each limit (50 + 9 and 5 - 9), land exactly on one (41 + 9 = 50), and keep
  // one side while the other changes.
  const Case cases[] = {
      {50, 45, 9, SizeChange::kGrow, SizeChange::kGrow, 50, 50},
      {5, 3, 9, SizeChange::kShrink, SizeChange::kShrink, 2, 2},
      {30, 25, 1, SizeChange::kKeep, SizeChange::kShrink, 30, 24},
      {30, 25, 3, SizeChange::kGrow, SizeChange::kKeep, 33, 25},
      {41, 2, 9, SizeChange::kGrow, SizeChange::kGrow, 50, 11},
  };
  for (const Case& k : cases) {
    Icon icon;
    icon.set_size(k.width, k.height);
    icon.Resize(k.dw, k.dh, k.step);
    EXPECT_EQ(icon.width(), k.new_width) << k.width << " x " << k.height << " by " << k.step;
    EXPECT_EQ(icon.height(), k.new_height) << k.width << " x " << k.height << " by " << k.step;
  }
  Icon icon;
  // set_size must clamp by itself, without Resize, at both ends.
  icon.set_size(1, 51);
  EXPECT_EQ(icon.width(), 2);
  EXPECT_EQ(icon.height(), 50);
}

TEST(Icon, EqualWhenSizeAndAll2500CellsAgree) {
  const Icon icon = Patterned(20, 20);
  Icon copy = icon;
  EXPECT_EQ(copy, icon);
  // Adding 1 gives a different byte whatever the cell held, so the copies are sure to differ.
  copy.set_cell(50, 50, static_cast<uint8_t>(icon.cell(50, 50) + 1));  // a hidden cell
  EXPECT_NE(copy, icon);
  copy = icon;
  copy.set_size(20, 21);
  EXPECT_NE(copy, icon);
  // Equality returns because changing the height to 21 and back left the cells alone.
  copy.set_size(20, 20);
  EXPECT_EQ(copy, icon);
}

}  // namespace
}  // namespace px
