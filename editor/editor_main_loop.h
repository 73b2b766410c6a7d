#pragma once

#include "editor/commands.h"
#include "editor/editor_start.h"
#include "editor/icon_grid.h"
#include "editor/paint_tool.h"
#include "screenkit/menu/menu.h"
#include "screenkit/mouse/mouse.h"

// The editor's run once graphics has started: the exit handler, the first
// screen, and the command loop that dispatches every key and press.
namespace px {

struct Editor;

// Installs the exit handler, ends the program (Halt(1)) without a mouse
// driver, sets up the pointer, draws the screen, opens the start's icon and
// runs CommandLoop. Takes the whole editor: the exit handler reads its
// no-mouse flag and the loop runs every part.
void RunEditor(Editor& editor, const EditorStart& start = {});
// Polls keys, mouse and the window's close request and runs commands until
// Quit is confirmed; then the recovery copy goes. The one dispatcher: its
// commands reach every part of the editor.
void CommandLoop(Editor& editor);
// The command of a press: kPaint on the grid, a menu item's command for a
// left press on it (released over it), else kNothing.
EditorCommand CommandAt(const IconGrid& grid, MenuSystem& menu, int x, int y, int buttons);
// A press on the grid: the paint tool fed the press and every position
// polled until the stroke ends.
void RunStroke(Mouse& mouse, PaintTool& tool, int x, int y, int buttons);

}  // namespace px
