#pragma once

#include <cstdint>

#include "editor/mode_select.h"
#include "platform/pc/machine.h"
#include "screenkit/graph/graph.h"
#include "screenkit/menu/menu.h"
#include "screenkit/mouse/mouse.h"
#include "screenkit/picklist/picklist.h"

// The editor's screen objects: the graphics, the pointer, the menu panels and
// the mode lists, on one machine. They are built for the current mode and
// freed before a mode change; the start-up driver and mode outlive it.
namespace px {

struct EditorScreen {
  explicit EditorScreen(Machine& machine);
  EditorScreen(const EditorScreen&) = delete;
  EditorScreen& operator=(const EditorScreen&) = delete;

  Machine& machine;
  Graph graph;
  Mouse mouse;
  // Each layer notes at start-up whether a mouse driver is resident.
  MenuLayer menu_layer;
  PickListLayer pick_layer;
  // Panels 1 to 4: main menu, SIZE, SHIFT, COLORS.
  MenuSystem menu;
  ModeLists mode_lists;
  // What DetectGraph found; a failed mode change falls back to it.
  int16_t startup_driver = 0;
  int16_t startup_mode = 0;
};

// Program start up to the first ResetEditor: the five linked-in drivers
// registered, DetectGraph, InitGraph with the detected driver and mode.
void StartGraphics(EditorScreen& screen);
// Hides and frees the panels, frees the mode lists, closes graphics.
void DisposeScreenObjects(EditorScreen& screen);

}  // namespace px
