#pragma once

#include <cstdint>

#include "iconfile/icon.h"
#include "screenkit/graph/graph.h"
#include "screenkit/mouse/mouse.h"

// Everything drawn from the icon being edited: the enlarged grid with its
// top-left corner at (122, 5), the actual-size preview at (25, 13) and the
// readouts of the left column. The grid commands change the icon and redraw
// what they changed; the grid itself keeps only how it is drawn.
//
// Column c of the grid spans x = 122 + (c - 1) * cell width to 122 + c * cell
// width, row r likewise from y = 5; the shared lines belong to the grid and a
// cell's colour fills only its interior. Cell (c, r) shows in the preview as
// the pixel (24 + c, 12 + r).
namespace px {

struct GridCell {
  int column = 0;
  int row = 0;
  bool operator==(const GridCell&) const = default;
};

class IconGrid {
 public:
  static constexpr int kLeft = 122;
  static constexpr int kTop = 5;
  static constexpr int kPreviewX = 25;
  static constexpr int kPreviewY = 13;
  static constexpr int kMinSize = Icon::kMinSize;
  static constexpr int kMaxSize = Icon::kMaxSize;

  IconGrid(Graph& graph, Mouse& mouse, Icon& icon) : graph_(graph), mouse_(mouse), icon_(icon) {}

  // Cell width from GetMaxX and width, cell height from GetMaxY and height:
  // R((M div n) - R(M / n / 2) + 0.5), R rounding halves away from zero, so
  // the grid takes about half the screen whatever the icon's size.
  void ComputeCellSize(int width, int height);
  void UpdateGridExtent();
  // The empty grid: background bar, border and the lines between cells.
  void DrawGrid();
  // One cell's interior and its preview pixel. Leaves the pointer alone.
  void DrawCell(uint8_t colour, int column, int row);
  // DrawCell for every cell in width x height, the pointer hidden.
  void RedrawCells();

  // The grid's border included.
  bool InsideGrid(int x, int y) const;
  // The cell under a point of the grid; a point on a line belongs to the cell
  // left of it or above it, the left and top border to column and row 1.
  GridCell PointToCell(int x, int y) const;

  // The readouts; drawn with the pointer as it is.
  void ShowCellPosition(int column, int row);
  void ShowGridSize();
  void ShowSizeRatio();
  void ShowDrawingColor();

  // Paints (button 1) or erases (button 2) every new cell the pointer enters
  // while exactly one of the two is held; any other state ends the stroke.
  void PaintStroke(int x, int y, int buttons);
  void FillGrid();
  // All 2500 cells to 0, then RebuildGrid.
  void NewIcon();
  // After width or height changed: clears the old grid and the preview, then
  // draws the size readout, the grid and the cells for the new size.
  void RebuildGrid();
  // Each dimension by the size ratio, kept within 2..50; one RebuildGrid.
  void ResizeGrid(SizeChange width, SizeChange height);
  // Icon::ShiftUp and the others, then RedrawCells.
  void ShiftUp();
  void ShiftDown();
  void ShiftLeft();
  void ShiftRight();

  int cell_width() const { return cell_width_; }
  int cell_height() const { return cell_height_; }
  int right() const { return right_; }
  int bottom() const { return bottom_; }
  int size_ratio() const { return size_ratio_; }
  void set_size_ratio(int ratio) { size_ratio_ = static_cast<int16_t>(ratio); }
  uint8_t drawing_colour() const { return drawing_colour_; }
  void set_drawing_colour(int colour) { drawing_colour_ = static_cast<uint8_t>(colour); }
  // GetMaxColor of the mode: lines, labels, values and the swatch's frame.
  int foreground() const { return foreground_; }
  void set_foreground(int colour) { foreground_ = colour; }

 private:
  Graph& graph_;
  Mouse& mouse_;
  Icon& icon_;
  int16_t cell_width_ = 1;
  int16_t cell_height_ = 1;
  int16_t right_ = kLeft;
  int16_t bottom_ = kTop;
  int16_t size_ratio_ = 1;
  uint8_t drawing_colour_ = 1;
  int foreground_ = 1;
};

}  // namespace px
