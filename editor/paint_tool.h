#pragma once

#include "editor/icon_document.h"
#include "editor/icon_grid.h"
#include "screenkit/mouse/mouse.h"

// The grid's one drawing tool, fed the pointer by the command loop: a press
// on the grid starts a stroke, each position polled while it lasts moves it,
// and the first poll without exactly one of the two buttons ends it.
// Button 1 paints a cell in the drawing colour, button 2 erases it to 0,
// each cell once as the pointer enters it; the position readout follows.
namespace px {

struct PointerEvent {
  int x = 0;
  int y = 0;
  int buttons = 0;
};

class PaintTool {
 public:
  PaintTool(IconDocument& document, IconGrid& grid, Mouse& mouse)
      : document_(document), grid_(grid), mouse_(mouse) {}

  // A press with any other buttons than exactly 1 or 2 starts no stroke.
  void OnPointerDown(const PointerEvent& event);
  void OnPointerMove(const PointerEvent& event);
  void OnPointerUp(const PointerEvent& event);
  bool stroking() const { return stroking_; }
  // Whether a polled state goes on with the stroke (a move) or ends it.
  static bool Continues(int buttons) { return buttons == 1 || buttons == 2; }

 private:
  void PaintAt(const PointerEvent& event);

  IconDocument& document_;
  IconGrid& grid_;
  Mouse& mouse_;
  bool stroking_ = false;
  GridCell last_{0, 0};
};

}  // namespace px
