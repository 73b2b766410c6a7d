#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// An icon as the ICS file holds it: the width and height in use and all
// 50 x 50 cells, each a colour number (0 the background). Knows nothing of
// the screen; the editor's IconGrid draws it.
namespace px {

constexpr int kGridCells = 50;
constexpr size_t kCellCount = kGridCells * kGridCells;

// Cells in file order, column by column: cell (c, r) at (c - 1) * 50 + (r - 1).
using CellArray = std::array<uint8_t, kCellCount>;
inline size_t CellIndex(int column, int row) {
  return static_cast<size_t>(column - 1) * kGridCells + static_cast<size_t>(row - 1);
}

// How a SIZE command or a "+" / "-" key changes one dimension.
enum class SizeChange { kKeep, kGrow, kShrink };

class Icon {
 public:
  static constexpr int kMinSize = 2;
  static constexpr int kMaxSize = kGridCells;

  // An empty 30 x 25 icon, as the editor starts.
  Icon() = default;

  int width() const { return width_; }
  int height() const { return height_; }
  // Each kept within 2..50. Cells outside the size keep their colours, so a
  // grid that shrinks and grows again shows them unchanged.
  void set_size(int width, int height);
  // A growing dimension gains step, a shrinking one loses it, within 2..50.
  void Resize(SizeChange width, SizeChange height, int step);

  // Columns and rows are counted from 1, up to 50 whatever the size.
  uint8_t cell(int column, int row) const { return cells_[CellIndex(column, row)]; }
  void set_cell(int column, int row, uint8_t colour) { cells_[CellIndex(column, row)] = colour; }
  const CellArray& cells() const { return cells_; }
  void set_cells(const CellArray& cells) { cells_ = cells; }

  // Every cell within width x height; the others keep their colours.
  void Fill(uint8_t colour);
  // All 2500 cells to 0; the size stays.
  void Clear() { cells_.fill(0); }
  // Rotate all 50 x 50 cells by one, whatever the size: what leaves an edge
  // enters at the opposite one, so 50 shifts one way change nothing.
  void ShiftUp();
  void ShiftDown();
  void ShiftLeft();
  void ShiftRight();

  bool operator==(const Icon&) const = default;

 private:
  int16_t width_ = 30;
  int16_t height_ = 25;
  CellArray cells_{};
};

}  // namespace px
