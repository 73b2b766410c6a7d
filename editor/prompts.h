#pragma once

#include <string>
#include <string_view>

#include "platform/pc/machine.h"
#include "screenkit/graph/graph.h"
#include "screenkit/mouse/mouse.h"

// The editor's dialogues on the graphics screen: the prompt line, the
// confirmation question, the Help and About screens, and the exit handler.
// Each pop-up saves the screen it covers and puts it back pixel for pixel.
namespace px {

// What a dialogue draws on and reads from.
struct DialogScreen {
  Graph& graph;
  Mouse& mouse;
  Machine& machine;  // the keyboard
  int foreground;    // GetMaxColor of the mode: text, frames and the cursor
};

// One line of text input with the message at (x, y), at most limit
// characters. Enter or the left button alone accepts: text receives the edit
// and cancelled is false. Esc or the right button alone cancels: text is left
// as it was. Both on the same pass store the edit and still say cancelled.
void PromptLine(const DialogScreen& screen, int x, int y, int limit, std::string_view message,
                std::string& text, bool& cancelled);

// "Are you sure (Y/N)? ": true only for an accepted Y (either case).
bool Confirm(const DialogScreen& screen);

// Polls until a key is waiting (left unread for the command loop) or the
// right button alone is down.
void WaitKeyOrButton(Mouse& mouse, Machine& machine);

// A message on the prompt line until a key is pressed (and read, so that it
// runs no command) or the right button alone (waited out until it is let
// go); then the line under it is put back.
void ShowPromptMessage(const DialogScreen& screen, std::string_view message);

// The text centred on GetMaxX, in the current viewport's coordinates.
void CenterText(Graph& graph, int y, std::string_view text);

void ShowHelp(const DialogScreen& screen);
void ShowAbout(const DialogScreen& screen);

// Run at every end of the program once installed: closes graphics and, when
// the editor ended for want of a mouse, says so on the text screen.
void EditorExitHandler(Graph& graph, Console& console, bool no_mouse);

// The texts of the About screen; the version line ends in character 225.
std::string AboutVersionLine();
extern const std::string_view kAboutNoticeLine;
extern const std::string_view kAboutAuthorLine;

}  // namespace px
