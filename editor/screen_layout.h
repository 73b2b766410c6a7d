#pragma once

#include "editor/edited_icon.h"
#include "editor/editor_screen.h"
#include "editor/icon_grid.h"

// The editor's screen for the current mode: the panel table, the frame, the
// grid, the readouts and the captions.
namespace px {

// The icon reset to an empty 30 x 25, the foreground taken from the mode, the
// menu panels and mode lists built for the current mode.
void ResetEditor(EditorScreen& screen, IconGrid& grid, EditedIcon& icon);
// Clears the screen and draws the frame, grid, readouts, captions and panels;
// the drawing colour starts again at 1.
void DrawScreen(EditorScreen& screen, IconGrid& grid, IconDocument& document);

}  // namespace px
