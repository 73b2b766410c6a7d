#pragma once

#include <cstdint>

#include "editor/icon_document.h"
#include "iconfile/icon.h"
#include "screenkit/graph/graph.h"
#include "screenkit/mouse/mouse.h"

// The view of the icon document: the enlarged grid with its top-left corner
// at (122, 5), the actual-size preview at (25, 13) and the readouts of the
// left column. It draws what each change of the document touched and keeps
// only how it is drawn; it changes nothing of the document.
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

class IconGrid : public DocumentClient {
 public:
  static constexpr int kLeft = 122;
  static constexpr int kTop = 5;
  static constexpr int kPreviewX = 25;
  static constexpr int kPreviewY = 13;
  static constexpr int kMinSize = Icon::kMinSize;
  static constexpr int kMaxSize = Icon::kMaxSize;

  IconGrid(Graph& graph, Mouse& mouse, const IconDocument& document)
      : graph_(graph), mouse_(mouse), document_(document) {}

  // One cell: DrawCell, the pointer as it is (a stroke hides it around the
  // readout and the cell). More cells: those within the size, the pointer
  // hidden. A new icon: RebuildGrid. The ratio and the colour: their
  // readouts. A reset draws nothing: the whole screen is drawn next.
  void DocumentChanged(const IconDocument& document, const DocumentChange& change) override;

  // Cell width from GetMaxX and width, cell height from GetMaxY and height:
  // R((M div n) - R(M / n / 2) + 0.5), R rounding halves away from zero, so
  // the grid takes about half the screen whatever the icon's size.
  void ComputeCellSize(int width, int height);
  void UpdateGridExtent();
  // The empty grid: background bar, border and the lines between cells.
  void DrawGrid();
  // One cell's interior and its preview pixel. Leaves the pointer alone.
  void DrawCell(uint8_t colour, int column, int row);
  // DrawCell for every cell of the rectangle within width x height, the
  // pointer hidden.
  void RedrawCells(const CellRect& cells = CellRect::All());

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

  // After width or height changed: clears the old grid and the preview, then
  // draws the size readout, the grid and the cells for the new size.
  void RebuildGrid();

  int cell_width() const { return cell_width_; }
  int cell_height() const { return cell_height_; }
  int right() const { return right_; }
  int bottom() const { return bottom_; }
  // GetMaxColor of the mode: lines, labels, values and the swatch's frame.
  int foreground() const { return foreground_; }
  void set_foreground(int colour) { foreground_ = colour; }

 private:
  Graph& graph_;
  Mouse& mouse_;
  const IconDocument& document_;
  int16_t cell_width_ = 1;
  int16_t cell_height_ = 1;
  int16_t right_ = kLeft;
  int16_t bottom_ = kTop;
  int foreground_ = 1;
};

}  // namespace px
