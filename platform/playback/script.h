#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/key_queue.h"

// The input script of the scripted display (platform/scripted_display.h):
// what a user does, one action a line. A line whose first non-blank is '#' is
// a comment; blank lines are ignored.
//   move X Y                        pointer to screen pixel (X, Y)
//   down left|right|middle|both     press buttons (added to those held)
//   up [left|right|middle|both]     release them (all when none is named)
//   click X Y [left|right|middle|both]   move, down, up (left by default)
//   tap X Y [left|right|middle|both]     the same in one batch of host events,
//                                   as a quick click or a touchpad tap gives
//   key C                           one character (printable ASCII)
//   key NAME                        enter esc backspace tab space up down left
//                                   right home end pgup pgdn ins del f1..f10
//                                   ctrl+a..ctrl+z (ctrl+z undo, ctrl+y redo)
//   key alt+enter | key f11         the window's fullscreen switch (a window
//                                   key: it never reaches the BIOS keyboard)
//   close                           the window's close request (close button)
//   drop PATH                       a file dropped onto the window (the rest of
//                                   the line)
//   type TEXT                       the rest of the line, a key a character
//   shot FILE.png                   the screen as it stands, as an indexed PNG
//                                   (to files only with a .png name; a test's
//                                   own ShotWriter may take any name)
//   wait N                          N polls pass with nothing new
//   nomouse                         before any action: no mouse driver
// A '#' after a blank ends the line as a comment, except in type, and except
// the character of key (key # types '#').
namespace px {

enum class ScriptStep { kMove, kDown, kUp, kTap, kKey, kShot, kWait, kFullscreen, kClose, kDrop };

struct ScriptAction {
  ScriptStep step = ScriptStep::kWait;
  int line = 0;      // 1-based line of the script text
  std::string text;  // the line as written, for messages
  int x = 0;         // kMove, kTap: screen pixel
  int y = 0;
  int buttons = 0;   // kDown, kUp, kTap: the mask pressed or released
  BiosKey key{};     // kKey
  std::string file;  // kShot, kDrop
  int polls = 0;     // kWait
};

struct Script {
  bool mouse = true;
  std::vector<ScriptAction> actions;
};

// A parsed script, or the first error: "line N: MESSAGE: TEXT".
struct ScriptParse {
  Script script;
  std::string error;
  bool ok() const { return error.empty(); }
};
ScriptParse ParseScript(std::string_view text);

// Every action as a help text names it, in the parser's order, and what
// BUTTON may be: "move X Y, down BUTTON, ..., and nomouse on the first line;
// BUTTON is left, right, middle or both".
std::string ScriptActionsHelp();

}  // namespace px
