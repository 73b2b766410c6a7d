/*
 * Finds the command for a typed character or a picked menu item by scanning kCommandBindings,
 * where the first fitting row wins; digits and COLORS items are computed instead.
 */
#include "editor/commands.h"

namespace px {

EditorCommand CommandForKey(char key) {
  if (key >= '1' && key <= '9') return {Command::kSetRatio, key - '0'};
  for (const CommandBinding& binding : kCommandBindings) {
    if (binding.key != 0 && binding.key == key) return {binding.command};
  }
  return {};
}

EditorCommand CommandForItem(int panel, int item) {
  if (panel == static_cast<int>(Panel::kColors)) {
    return item >= 1 ? EditorCommand{Command::kSetColour, item - 1} : EditorCommand{};
  }
  // Counts only this panel's rows: for panel 1, item 7 the seventh main-menu row, Graphics Mode,
  // is returned.
  int number = 0;
  for (const CommandBinding& binding : kCommandBindings) {
    if (binding.panel != Panel::kNone && static_cast<int>(binding.panel) == panel &&
        ++number == item) {
      return {binding.command};
    }
  }
  return {};
}

}  // namespace px
