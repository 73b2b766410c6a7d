#pragma once

#include "editor/edited_icon.h"
#include "editor/editor_screen.h"
#include "editor/editor_start.h"
#include "editor/icon_grid.h"
#include "editor/paint_tool.h"
#include "editor/prompts.h"
#include "platform/pc/machine.h"
#include "platform/pc/program.h"

// The icon editor for one run: its screen objects, the edited icon, the grid
// that shows it and the paint tool that changes it, and the exit handler's
// flag. The commands change the icon only through the document; the grid and
// the edit session are its clients.
namespace px {

struct Editor {
  Editor(Machine& machine, ExitChain& exit_chain);
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  DialogScreen dialogs() { return {screen.graph, screen.mouse, screen.machine, grid.foreground()}; }

  ExitChain& exit_chain;
  EditorScreen screen;
  EditedIcon icon;
  IconGrid grid;
  PaintTool paint_tool;
  // The editor ends for want of a mouse driver; the exit handler reads it.
  bool no_mouse = false;
};

// The whole program on a machine: registers the drivers, starts the detected
// mode, runs the editor until Quit, closes graphics and puts the display away
// (the window goes before the recovery copy's writes are waited for); the
// exit chain runs at every end. Returns the exit code: 0 after Quit, 1 without a mouse driver or
// when graphics could not start. An exception from the machine (a script that
// ran out) still runs the exit chain, then goes on to the caller. The start
// has been prepared (PrepareEditorStart).
int RunPixellary(Machine& machine, ExitChain& exit_chain, const EditorStart& start = {});

}  // namespace px
