#pragma once

#include <string>
#include <string_view>

// The editor's dialogues on the graphics screen: the prompt line, the
// confirmation question, the Help and About screens, and the exit handler.
// Each pop-up saves the screen it covers and puts it back pixel for pixel.
namespace px {

struct Editor;

// One line of text input with the message at (x, y), at most limit
// characters. Enter or the left button alone accepts: text receives the edit
// and cancelled is false. Esc or the right button alone cancels: text is left
// as it was. Both on the same pass store the edit and still say cancelled.
void PromptLine(Editor& editor, int x, int y, int limit, std::string_view message,
                std::string& text, bool& cancelled);

// "Are you sure (Y/N)? ": true only for an accepted Y (either case).
bool Confirm(Editor& editor);

// Polls until a key is waiting (left unread for the command loop) or the
// right button alone is down.
void WaitKeyOrButton(Editor& editor);

// A message on the prompt line until a key is pressed (and read, so that it
// runs no command) or the right button alone (waited out until it is let
// go); then the line under it is put back.
void ShowPromptMessage(Editor& editor, std::string_view message);

// The text centred on GetMaxX, in the current viewport's coordinates.
void CenterText(Editor& editor, int y, std::string_view text);

void ShowHelp(Editor& editor);
void ShowAbout(Editor& editor);

// Run at every end of the program once installed: closes graphics and, when
// the editor ended for want of a mouse, says so on the text screen.
void EditorExitHandler(Editor& editor);

// The texts of the About screen; the version line ends in character 225.
std::string AboutVersionLine();
extern const std::string_view kAboutNoticeLine;
extern const std::string_view kAboutAuthorLine;

}  // namespace px
