/*
 * Turns polled pointer positions into cell changes: a press opens the stroke, and PaintAt drops
 * points off the grid or still in the last cell.
 */
#include "editor/paint_tool.h"

namespace px {

void PaintTool::OnPointerDown(const PointerEvent& event) {
  // Forgetting the last cell lets a new press paint the cell where the previous stroke ended.
  last_ = {0, 0};
  stroking_ = Continues(event.buttons);
  if (stroking_) PaintAt(event);
}

void PaintTool::OnPointerMove(const PointerEvent& event) {
  if (stroking_) PaintAt(event);
}

void PaintTool::OnPointerUp(const PointerEvent& /*event*/) { stroking_ = false; }

void PaintTool::PaintAt(const PointerEvent& event) {
  if (!grid_.InsideGrid(event.x, event.y)) return;
  const GridCell at = grid_.PointToCell(event.x, event.y);
  if (at == last_) return;
  mouse_.HideMouse();
  last_ = at;
  grid_.ShowCellPosition(at.column, at.row);
  document_.SetCell(at.column, at.row, event.buttons == 1 ? document_.drawing_colour() : 0);
  mouse_.ShowMouse();
}

}  // namespace px
