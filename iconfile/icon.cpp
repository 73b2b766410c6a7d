/*
 * Changes an icon's size and cells in place. Size changes go through set_size, whose clamp keeps
 * both sides in 2 to 50. The shifts rotate the stored array: inside each column for up and down,
 * across the whole array for left and right.
 */
#include "iconfile/icon.h"

#include <algorithm>

namespace px {
namespace {

int Resized(int value, SizeChange change, int step) {
  switch (change) {
    case SizeChange::kGrow: return value + step;
    case SizeChange::kShrink: return value - step;
    case SizeChange::kKeep: break;
  }
  return value;
}

// Each column's 50 cells are contiguous: turning a column is one rotate.
template <typename Turn>
void ForEachColumn(CellArray& cells, Turn turn) {
  for (auto* column = cells.begin(); column != cells.end(); column += kGridCells) {
    turn(column, column + kGridCells);
  }
}

}  // namespace

void Icon::set_size(int width, int height) {
  width_ = static_cast<int16_t>(std::clamp(width, kMinSize, kMaxSize));
  height_ = static_cast<int16_t>(std::clamp(height, kMinSize, kMaxSize));
}

void Icon::Resize(SizeChange width, SizeChange height, int step) {
  // The sums are plain ints until the clamp, so 5 shrunk by 9 passes through -4 and ends at 2.
  set_size(Resized(width_, width, step), Resized(height_, height, step));
}

void Icon::Fill(uint8_t colour) {
  for (int c = 1; c <= width_; ++c) {
    // At height 25, column 2 fills indexes 50 to 74.
    std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(CellIndex(c, 1)), height_, colour);
  }
}

void Icon::ShiftUp() {
  ForEachColumn(cells_, [](auto first, auto last) { std::rotate(first, first + 1, last); });
}

void Icon::ShiftDown() {
  ForEachColumn(cells_, [](auto first, auto last) { std::rotate(first, last - 1, last); });
}

// Moving by 50 elements, one whole column, keeps each cell in its row.
void Icon::ShiftLeft() { std::rotate(cells_.begin(), cells_.begin() + kGridCells, cells_.end()); }

void Icon::ShiftRight() { std::rotate(cells_.begin(), cells_.end() - kGridCells, cells_.end()); }

}  // namespace px
