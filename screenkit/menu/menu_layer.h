#pragma once

#include "screenkit/graph/graph.h"
#include "screenkit/mouse/mouse.h"

namespace px {

// What every menu object draws and reads the mouse through. The program makes
// one at start-up and keeps it for the whole run; mouse_installed is read once
// from MouseInstalled then. With it false the menus never touch the pointer's
// visibility and a press is answered at once, without press feedback.
struct MenuLayer {
  Graph& graph;
  Mouse& mouse;
  bool mouse_installed = false;
};

}  // namespace px
