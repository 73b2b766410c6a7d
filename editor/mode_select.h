#pragma once

#include "screenkit/picklist/picklist.h"

namespace px {

struct EditedIcon;
struct EditorScreen;
class IconGrid;

// The pick lists of the Graphics Mode command, built for the current screen.
struct ModeLists {
  PickList drivers;
  PickList mcga;
  PickList ega;
  PickList ega64;
  PickList vga;
};

// Init and fill the five lists, the drivers list first, all placed at
// (GetMaxX div 2 - 150, GetMaxY div 2 - 50), in the foreground colour.
void BuildModeLists(ModeLists& lists, PickListLayer& layer, const Graph& graph, int foreground);
void FreeModeLists(ModeLists& lists);

// The Graphics Mode command: the drivers list, then the adapter's mode list;
// a choice closes graphics, starts the chosen mode (or the start-up mode when
// that fails) and rebuilds the editor with an empty icon. A click beside the
// items of either list changes nothing.
void SelectGraphicsMode(EditorScreen& screen, IconGrid& grid, EditedIcon& icon);

}  // namespace px
