/*
 * Draws the document's icon as an enlarged grid and an actual-size preview, with readouts beside
 * them. DocumentChanged picks the smallest redraw for each change, from one cell up to
 * RebuildGrid. Cell size and the grid's right and bottom edges are worked out from the screen and
 * icon sizes, then shared by drawing and by hit testing, so they must be brought up to date before
 * either is used for a new icon size.
 */
#include "editor/icon_grid.h"

#include <algorithm>
#include <cmath>

#include "screenkit/text/text.h"

namespace px {
namespace {

// Where the readouts' values go.
constexpr int kColumnValueX = 30, kColumnValueY = 79;
constexpr int kRowValueX = 30, kRowValueY = 88;
constexpr int kGridSizeX = 54, kGridSizeY = 70;
constexpr int kRatioX = 102, kRatioY = 132;

// The preview area, cleared to 0 around the icon so a capture's extra column
// and row are background.
constexpr int kPreviewRight = IconGrid::kPreviewX + IconGrid::kMaxSize;
// With both ends included the area covers x 25..75 and y 13..63, 51 pixels each way, one more than
// the largest icon fills.
constexpr int kPreviewBottom = IconGrid::kPreviewY + IconGrid::kMaxSize;

int CellSize(int max, int count) {
  const int whole = max / count;  // "div": the rounding below relies on it
  const double half = std::round(static_cast<double>(max) / count / 2.0);
  return static_cast<int>(std::round(whole - half + 0.5));
}

// A point's offset from the grid's edge over the cell size, rounded up; 0
// (the edge itself) counts as the first cell.
int CellOf(int offset, int cell_size) { return std::max(1, (offset + cell_size - 1) / cell_size); }

}  // namespace

void IconGrid::ComputeCellSize(int width, int height) {
  cell_width_ = static_cast<int16_t>(CellSize(graph_.GetMaxX(), width));
  cell_height_ = static_cast<int16_t>(CellSize(graph_.GetMaxY(), height));
}

// Uses the current cell size, so ComputeCellSize goes first. A 30 x 25 icon with cells of 11 x 10
// ends at x 452 and y 255.
void IconGrid::UpdateGridExtent() {
  right_ = static_cast<int16_t>(kLeft + document_.icon().width() * cell_width_);
  bottom_ = static_cast<int16_t>(kTop + document_.icon().height() * cell_height_);
}

void IconGrid::DrawGrid() {
  graph_.SetFillStyle(SolidFill, 0);
  graph_.SetColor(foreground_);
  graph_.Bar(kLeft, kTop, right_, bottom_);
  graph_.Rectangle(kLeft, kTop, right_, bottom_);
  // Starts at 1 and stops before the width because Rectangle has already drawn the outer lines.
  for (int i = 1; i < document_.icon().width(); ++i) {
    const int x = kLeft + i * cell_width_;
    graph_.Line(x, kTop, x, bottom_);
  }
  for (int i = 1; i < document_.icon().height(); ++i) {
    const int y = kTop + i * cell_height_;
    graph_.Line(kLeft, y, right_, y);
  }
}

void IconGrid::DrawCell(uint8_t colour, int column, int row) {
  const int x = kLeft + (column - 1) * cell_width_ + 1;
  const int y = kTop + (row - 1) * cell_height_ + 1;
  graph_.SetFillStyle(SolidFill, colour);
  // Stays between the grid lines: with a cell width of 11, column 1 fills x 123..132, leaving the
  // lines at 122 and 133 intact.
  graph_.Bar(x, y, x + cell_width_ - 2, y + cell_height_ - 2);
  graph_.PutPixel(kPreviewX + column - 1, kPreviewY + row - 1, colour);
  graph_.SetColor(foreground_);
}

void IconGrid::DocumentChanged(const IconDocument& /*document*/, const DocumentChange& change) {
  switch (change.part) {
    case DocumentPart::kCells:
      // DrawCell does not clip, so a single cell told here must lie within the icon's size; larger
      // rectangles are cut to it by RedrawCells.
      if (change.cells.left == change.cells.right && change.cells.top == change.cells.bottom) {
        const int column = change.cells.left;
        const int row = change.cells.top;
        DrawCell(document_.icon().cell(column, row), column, row);
      } else {
        RedrawCells(change.cells);
      }
      break;
    case DocumentPart::kIcon: RebuildGrid(); break;
    case DocumentPart::kSizeRatio: ShowSizeRatio(); break;
    case DocumentPart::kDrawingColour: ShowDrawingColor(); break;
    case DocumentPart::kReset:
    case DocumentPart::kName:
    case DocumentPart::kDescription: break;
  }
}

void IconGrid::RedrawCells(const CellRect& cells) {
  const Icon& icon = document_.icon();
  const int right = std::min(cells.right, icon.width());
  const int bottom = std::min(cells.bottom, icon.height());
  // When called from RebuildGrid this hide nests inside that method's own, so each hide needs its
  // matching show.
  mouse_.HideMouse();
  for (int r = cells.top; r <= bottom; ++r) {
    for (int c = cells.left; c <= right; ++c) DrawCell(icon.cell(c, r), c, r);
  }
  mouse_.ShowMouse();
}

bool IconGrid::InsideGrid(int x, int y) const {
  return x >= kLeft && x <= right_ && y >= kTop && y <= bottom_;
}

// With a cell width of 11, x 133 gives (11 + 10) / 11 = 1 and x 134 gives 2. Points beyond the
// right or bottom edge yield numbers past the icon's size, so InsideGrid has to be asked first.
GridCell IconGrid::PointToCell(int x, int y) const {
  return {CellOf(x - kLeft, cell_width_), CellOf(y - kTop, cell_height_)};
}

void IconGrid::ShowCellPosition(int column, int row) {
  graph_.SetFillStyle(SolidFill, 0);
  graph_.SetColor(foreground_);
  // Clears the old value first, otherwise going from 12 to 3 would leave the second digit
  // standing.
  graph_.Bar(kColumnValueX, kColumnValueY, kColumnValueX + 20, kColumnValueY + 9);
  graph_.OutTextXY(kColumnValueX, kColumnValueY, IntToText(column));
  graph_.Bar(kRowValueX, kRowValueY, kRowValueX + 20, kRowValueY + 9);
  graph_.OutTextXY(kRowValueX, kRowValueY, IntToText(row));
}

void IconGrid::ShowGridSize() {
  graph_.SetFillStyle(SolidFill, 0);
  graph_.SetColor(foreground_);
  graph_.Bar(kGridSizeX, kGridSizeY, kGridSizeX + 56, kGridSizeY + 9);
  graph_.OutTextXY(
      kGridSizeX, kGridSizeY,
      IntToText(document_.icon().width()) + " x " + IntToText(document_.icon().height()));
}

void IconGrid::ShowSizeRatio() {
  graph_.SetFillStyle(SolidFill, 0);
  graph_.SetColor(foreground_);
  graph_.Bar(kRatioX, kRatioY, kRatioX + 8, kRatioY + 9);
  graph_.OutTextXY(kRatioX, kRatioY, IntToText(document_.size_ratio()));
}

void IconGrid::ShowDrawingColor() {
  graph_.SetColor(foreground_);
  graph_.Rectangle(14, 107, 94, 127);
  graph_.SetFillStyle(SolidFill, document_.drawing_colour());
  // One pixel inside the frame on every side, so a new colour leaves the frame whole.
  graph_.Bar(15, 108, 93, 126);
}

void IconGrid::RebuildGrid() {
  mouse_.HideMouse();
  graph_.SetFillStyle(SolidFill, 0);
  // Must run while right_ and bottom_ still describe the old grid; after UpdateGridExtent a larger
  // old grid would leave its remains around a smaller new one.
  graph_.Bar(kLeft, kTop, right_, bottom_);
  graph_.Bar(kPreviewX, kPreviewY, kPreviewRight, kPreviewBottom);
  ComputeCellSize(document_.icon().width(), document_.icon().height());
  UpdateGridExtent();
  ShowGridSize();
  // DrawGrid blanks the whole grid area, so the cells can only be painted after it.
  DrawGrid();
  RedrawCells();
  mouse_.ShowMouse();
}

}  // namespace px
