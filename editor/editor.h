#pragma once

#include <cstdint>
#include <string>

#include "editor/commands.h"
#include "editor/edit_session.h"
#include "editor/editor_start.h"
#include "editor/icon_document.h"
#include "editor/icon_grid.h"
#include "editor/mode_select.h"
#include "editor/paint_tool.h"
#include "editor/prompts.h"
#include "iconfile/icon_files.h"
#include "platform/pc/machine.h"
#include "platform/pc/program.h"
#include "screenkit/graph/graph.h"
#include "screenkit/menu/menu.h"
#include "screenkit/mouse/mouse.h"
#include "screenkit/picklist/picklist.h"

// The icon editor for one run: the document, its views and the screen's
// objects, and its start-up and main loop. The commands change the icon only
// through the document; the grid and the edit session are its clients.
namespace px {

struct Editor {
  Editor(Machine& machine, ExitChain& exit_chain);
  // Hands an unsaved icon to the recovery copy when the run did not quit.
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  int foreground() const { return grid.foreground(); }
  DialogScreen dialogs() { return {graph, mouse, machine, foreground()}; }

  Machine& machine;
  ExitChain& exit_chain;
  Graph graph;
  Mouse mouse;
  // Each layer notes at start-up whether a mouse driver is resident.
  MenuLayer menu_layer;
  PickListLayer pick_layer;
  // Panels 1 to 4: main menu, SIZE, SHIFT, COLORS.
  MenuSystem menu;
  ModeLists mode_lists;
  IconDocument document;
  IconGrid grid;
  PaintTool paint_tool;
  // What DetectGraph found; a failed mode change falls back to it.
  int16_t startup_driver = 0;
  int16_t startup_mode = 0;
  // The editor ends for want of a mouse driver; the exit handler reads it.
  bool no_mouse = false;
  // The ICN header the last Save wrote; bytes past its texts are kept.
  IcnHeader icn_header;
  // Undo, unsaved changes, the title, the recovery copy.
  EditSession session;
};

// The whole program on a machine: registers the drivers, starts the detected
// mode, runs the editor until Quit, closes graphics and puts the display away
// (the window goes before the recovery copy's writes are waited for); the
// exit chain runs at every end. Returns the exit code: 0 after Quit, 1 without a mouse driver or
// when graphics could not start. An exception from the machine (a script that
// ran out) still runs the exit chain, then goes on to the caller. The start
// has been prepared (PrepareEditorStart).
int RunPixellary(Machine& machine, ExitChain& exit_chain, const EditorStart& start = {});

// Program start up to the first ResetEditor: the five linked-in drivers
// registered, DetectGraph, InitGraph with the detected driver and mode.
void StartGraphics(Editor& editor);

// The icon reset to an empty 30 x 25, the menu panels and mode lists built
// for the current mode.
void ResetEditor(Editor& editor);
// Clears the screen and draws the frame, grid, readouts, captions and panels.
void DrawScreen(Editor& editor);
// Installs the exit handler, ends the program (Halt(1)) without a mouse
// driver, sets up the pointer, draws the screen, opens the start's icon and
// runs CommandLoop.
void RunEditor(Editor& editor, const EditorStart& start = {});
// Polls keys, mouse and the window's close request and runs commands until
// Quit is confirmed; then the recovery copy goes.
void CommandLoop(Editor& editor);
// The command of a press: kPaint on the grid, a menu item's command for a
// left press on it (released over it), else kNothing.
EditorCommand CommandAt(Editor& editor, int x, int y, int buttons);
// Hides and frees the panels, frees the mode lists, closes graphics.
void DisposeScreenObjects(Editor& editor);
// A press on the grid: the paint tool fed the press and every position
// polled until the stroke ends.
void RunStroke(Mouse& mouse, PaintTool& tool, int x, int y, int buttons);

}  // namespace px
