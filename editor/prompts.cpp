/*
 * Draws the editor's one-line prompts and its message, about and help panels over the screen, then
 * puts back what they covered. Each dialog hides the mouse pointer, saves its rectangle, draws,
 * polls mouse and keyboard until the user ends it, and restores the rectangle. The saved block
 * must cover all that is drawn, and the pointer must be hidden during both save and restore, or
 * its image gets mixed into the picture. Confirm is a PromptLine with a one-character answer; the
 * other dialogs wait in WaitKeyOrButton.
 */
#include "editor/prompts.h"

#include <vector>

#include "platform/dos/ascii.h"
#include "platform/pc/bios_keys.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

// The characters of the keys that end or change the line.
constexpr uint8_t kEnter = bios::kEnter.character;
constexpr uint8_t kEsc = bios::kEsc.character;
constexpr uint8_t kBackspace = bios::kBackspace.character;

// Saves the screen of a rectangle into a block of its ImageSize.
std::vector<uint8_t> SaveRect(Graph& graph, int x1, int y1, int x2, int y2) {
  // A size of 0 gives an empty block: nothing is saved, and RestoreRect then leaves the screen as
  // it stands.
  std::vector<uint8_t> block(graph.ImageSize(x1, y1, x2, y2));
  if (!block.empty()) graph.GetImage(x1, y1, x2, y2, block.data());
  return block;
}

// The block is used up: its memory is released, and a second call with it draws nothing.
void RestoreRect(Graph& graph, int x, int y, std::vector<uint8_t>& block) {
  if (!block.empty()) graph.PutImage(x, y, block.data(), CopyPut);
  block.clear();
  block.shrink_to_fit();
}

// The prompt's text cursor: a block with a depth of 3 above and to the right.
void DrawTextCursor(const DialogScreen& screen, int cx, int y) {
  screen.graph.SetFillStyle(SolidFill, screen.foreground);
  screen.graph.SetColor(screen.foreground);
  screen.graph.Bar3D(cx, y, cx + 8, y + 9, 3, true);
}

// Clears the front face and the depth of 3 together: 8 + 3 pixels to the right of cx and 3 above
// y. Callers size their saved strips by the same 11 and 3.
void EraseTextCursor(Graph& graph, int cx, int y) {
  graph.SetFillStyle(SolidFill, 0);
  graph.Bar(cx, y - 3, cx + 11, y + 9);
}

struct HelpLine {
  int y;
  std::string_view text;
};

// Viewport y and text; the two-column lines start their second half at the
// 38th character.
constexpr HelpLine kHelpLines[] = {
    {12, "Use the mouse to choose menu options and to set the grid coordinates"},
    {21, "to the correct drawing color.  Button 1 selects menu items and button"},
    {30, "2 will erase a color block drawn on the grid."},
    {48, "Quit - Quits the program             Load - Loads an icon file"},
    {57, "Save - Saves an icon to a file       New  - Clears icon grid"},
    {66, "Help - This help screen              Fill - Fills grid with drawing color"},
    {75, "About- Shows copyright message"},
    {93, "the SIZE  menu sizes the grid by the size ratio in the direction chosen."},
    {102, "the SHIFT menu shifts image up, down, left, or right"},
    {111, "the COLOR menu chooses the drawing color"},
    {120, "Pressing numbers 1-9 sets the size ratio (1-9)"},
    {129, "Pressing the first letter of main menu options chooses that option."},
    {150, "Press a KEY or the RIGHT MOUSE BUTTON to continue. . ."},
};

}  // namespace

const std::string_view kAboutNoticeLine = "Copyright (c) the Pixellary developers";
const std::string_view kAboutAuthorLine = "Written by the Pixellary team";

std::string AboutVersionLine() {
  return std::string("PIXELLARY version 1.0 ") + static_cast<char>(225);
}

// Edits a copy of text, which is also the starting value, so a plain Esc or button 2 leaves the
// caller's string alone. The text passed in must not be longer than limit, because the saved strip
// has room for just limit characters and the cursor.
void PromptLine(const DialogScreen& screen, int x, int y, int limit, std::string_view message,
                std::string& text, bool& cancelled) {
  Graph& graph = screen.graph;
  Machine& machine = screen.machine;
  screen.mouse.HideMouse();
  std::string edit = text;
  const int message_px = 8 * static_cast<int>(message.size());
  // For Confirm, x is 1, the message 20 characters and limit 1, so the strip ends at 1 + 160 + 8 +
  // 11 = 180. That is the right edge of the cursor once one character is typed: cx is 169, plus
  // 11.
  std::vector<uint8_t> strip = SaveRect(graph, x, y - 3, x + message_px + 8 * limit + 11, y + 9);

  graph.SetColor(screen.foreground);
  graph.OutTextXY(x, y, message);
  int cx = x + message_px;
  if (!edit.empty()) {
    graph.OutTextXY(cx, y, edit);
    cx += 8 * static_cast<int>(edit.size());
  }
  DrawTextCursor(screen, cx, y);

  uint8_t last_key = ' ';
  int buttons = 0;
  // The blank start value lets the loop run its first poll. A button already down at that poll
  // ends the prompt just as a later press does.
  while (last_key != kEnter && last_key != kEsc && buttons != 1 && buttons != 2) {
    int mx = 0;
    int my = 0;
    screen.mouse.GetMouse(mx, my, buttons);
    // This goes to the loop's condition, so a button ends the prompt without a key.
    if (!machine.KeyPressed()) continue;
    last_key = machine.ReadKey();
    if (last_key == 0) {
      machine.ReadKey();  // the scan code of a key without a character
    } else if (last_key >= 32 && last_key <= 126) {
      // At the limit further characters are read and dropped.
      if (static_cast<int>(edit.size()) < limit) {
        // The cursor stands where the new character goes and has the same colour, so it must be
        // cleared first or the character would not show.
        EraseTextCursor(graph, cx, y);
        edit.push_back(static_cast<char>(last_key));
        graph.SetColor(screen.foreground);
        graph.OutTextXY(cx, y, edit.substr(edit.size() - 1));
        cx += 8;
        DrawTextCursor(screen, cx, y);
      }
    } else if (last_key == kBackspace && !edit.empty()) {
      // The cursor goes first, then the 8-pixel cell of the last character to its left; cx ends
      // where the next character will be drawn.
      EraseTextCursor(graph, cx, y);
      cx -= 8;
      graph.SetFillStyle(SolidFill, 0);
      graph.Bar(cx, y, cx + 8, y + 9);
      edit.pop_back();
      DrawTextCursor(screen, cx, y);
    }
  }

  // A key and a button can arrive in the same poll. With Enter and button 2, text takes the edit
  // but cancelled ends up true, so callers must test cancelled and not just look at text.
  if (last_key == kEnter || buttons == 1) {
    text = edit;
    cancelled = false;
  }
  if (last_key == kEsc || buttons == 2) cancelled = true;

  RestoreRect(graph, x, y - 3, strip);
  screen.mouse.ShowMouse();
}

bool Confirm(const DialogScreen& screen) {
  std::string answer;
  bool cancelled = false;
  // Nine rows above the bottom, the cursor's lower edge, y + 9, falls on the last row. An empty
  // answer counts as no, and a small y as yes.
  PromptLine(screen, 1, screen.graph.GetMaxY() - 9, 1, "Are you sure (Y/N)? ", answer, cancelled);
  return AsciiUpperCase(answer) == "Y" && !cancelled;
}

// Button 1 does not end the wait. A key is only noticed, not read: ShowPromptMessage takes it
// afterwards, while ShowAbout and ShowHelp leave it for the next reader.
void WaitKeyOrButton(Mouse& mouse, Machine& machine) {
  int x = 0;
  int y = 0;
  int buttons = 0;
  do {
    mouse.GetMouse(x, y, buttons);
  } while (buttons != 2 && !machine.KeyPressed());
}

void ShowPromptMessage(const DialogScreen& screen, std::string_view message) {
  Graph& graph = screen.graph;
  Machine& machine = screen.machine;
  const int x = 1;
  const int y = graph.GetMaxY() - 9;
  screen.mouse.HideMouse();
  std::vector<uint8_t> strip =
      SaveRect(graph, x, y - 3, x + 8 * static_cast<int>(message.size()) + 11, y + 9);
  graph.SetColor(screen.foreground);
  graph.OutTextXY(x, y, message);
  screen.mouse.ShowMouse();
  WaitKeyOrButton(screen.mouse, screen.machine);
  // A key ends the message at once; the right button ends it once let go.
  // Either way nothing polls between the end and the line put back, so what
  // comes next (another file's message) is the next thing seen.
  if (machine.KeyPressed()) {
    // A key without a character gives two bytes; a scan code left behind would end the next
    // message at once.
    if (machine.ReadKey() == 0) machine.ReadKey();
  } else {
    int mx = 0;
    int my = 0;
    int buttons = 0;
    do {
      // Without this wait, a button still held would end the next message at its first poll.
      screen.mouse.GetMouse(mx, my, buttons);
    } while (buttons != 0);
  }
  screen.mouse.HideMouse();
  RestoreRect(graph, x, y - 3, strip);
  screen.mouse.ShowMouse();
}

void CenterText(Graph& graph, int y, std::string_view text) {
  // Half the length is rounded down, so an odd text stands half a character to the right: 29
  // characters on a 640-pixel screen start at 319 - 14 * 8 = 207. The text takes the colour set by
  // the caller.
  const int x = graph.GetMaxX() / 2 - static_cast<int>(text.size() / 2) * 8;
  graph.OutTextXY(x, y, text);
}

void ShowAbout(const DialogScreen& screen) {
  Graph& graph = screen.graph;
  const int mx = graph.GetMaxX() / 2;
  const int my = graph.GetMaxY() / 2;
  const int left = mx - 200;
  const int top = my - 50;
  const int right = mx + 200;
  const int bottom = my + 30;
  screen.mouse.HideMouse();
  std::vector<uint8_t> under = SaveRect(graph, left, top, right, bottom);

  graph.SetFillStyle(SolidFill, screen.foreground);
  graph.Bar(left, top, right, bottom);
  graph.SetColor(0);
  graph.Rectangle(left, top, right, bottom);
  CenterText(graph, top + 18, AboutVersionLine());
  CenterText(graph, top + 36, kAboutNoticeLine);
  CenterText(graph, top + 54, kAboutAuthorLine);
  // Colour 0 was for the frame and text on the filled box; the drawing colour is put back for
  // whatever draws next.
  graph.SetColor(screen.foreground);

  screen.mouse.ShowMouse();
  WaitKeyOrButton(screen.mouse, screen.machine);
  screen.mouse.HideMouse();
  RestoreRect(graph, left, top, under);
  screen.mouse.ShowMouse();
}

void ShowHelp(const DialogScreen& screen) {
  Graph& graph = screen.graph;
  const int max_x = graph.GetMaxX();
  screen.mouse.HideMouse();
  // The bottom row, 175, fits even a screen of 200 lines. The viewport is read before it is
  // changed, for the way back.
  std::vector<uint8_t> under = SaveRect(graph, 5, 5, max_x - 5, 175);
  ViewPortType viewport;
  graph.GetViewSettings(viewport);

  graph.SetFillStyle(SolidFill, 0);
  graph.SetColor(graph.GetMaxColor());
  graph.Rectangle(5, 5, max_x - 5, 175);
  graph.Bar(6, 6, max_x - 6, 174);
  graph.SetViewPort(6, 7, max_x - 6, 174, true);
  graph.SetColor(graph.GetMaxColor());
  // Centred on the whole screen's middle column in viewport coordinates, so
  // the title stands 6 pixels right of the screen's centre.
  CenterText(graph, 2, "PIXELLARY Help Screen");
  for (const HelpLine& line : kHelpLines) graph.OutTextXY(20, line.y, line.text);

  screen.mouse.ShowMouse();
  WaitKeyOrButton(screen.mouse, screen.machine);
  screen.mouse.HideMouse();
  // The old viewport must return before the block does, since PutImage counts from the viewport's
  // corner: from (6, 7) the block would land at (11, 12) instead of (5, 5).
  graph.SetViewPort(viewport.x1, viewport.y1, viewport.x2, viewport.y2, viewport.clip);
  RestoreRect(graph, 5, 5, under);
  screen.mouse.ShowMouse();
}

void EditorExitHandler(Graph& graph, Console& console, bool no_mouse) {
  // Graphics are closed before the line is written, so that it appears on the text screen; if
  // graphics never started there is nothing to close.
  if (graph.initialized()) graph.CloseGraph();
  if (no_mouse) console.Line("PIXELMASON requires a mouse.");
}

}  // namespace px
