#pragma once

#include <string_view>

// What the editor does for a key read from the keyboard or a menu item
// picked with the mouse, and which key and item run each command.
namespace px {

enum class Command {
  kNothing,
  kPaint,  // a press on the grid: paint or erase while a button is held
  kQuit,
  kSave,
  kLoad,
  kNew,
  kHelp,
  kFill,
  kGraphicsMode,
  kAbout,
  kSizeUp,  // the SIZE arrows: height shrinks, height grows, width grows, width shrinks
  kSizeDown,
  kSizeRight,
  kSizeLeft,
  kGrowBoth,  // "+" and "-": width, then height
  kShrinkBoth,
  kShiftUp,
  kShiftDown,
  kShiftRight,
  kShiftLeft,
  kUndo,  // Ctrl+Z and Ctrl+Y: the last step undone, the last undo redone
  kRedo,
  kSetColour,  // a COLORS item: the drawing colour is the value
  kSetRatio,   // "1" to "9": the size ratio is the value; the last (the table's test counts to it)
};

struct EditorCommand {
  Command command = Command::kNothing;
  int value = 0;
  bool operator==(const EditorCommand&) const = default;
};

// The editor's menu panels, numbered as the MenuSystem numbers them.
enum class Panel { kNone = 0, kMainMenu = 1, kSize = 2, kShift = 3, kColors = 4 };

// The four arrows of the default font, on the SIZE and SHIFT panels.
inline constexpr std::string_view kUpArrow = "\x1e";
inline constexpr std::string_view kDownArrow = "\x1f";
inline constexpr std::string_view kRightArrow = "\x10";
inline constexpr std::string_view kLeftArrow = "\x11";

// A command with the key that runs it (the character read, upper-cased; 0
// for none) and the panel item that runs it (Panel::kNone for none). A
// panel's items are added, and numbered from 1, in the order of the table.
struct CommandBinding {
  Command command;
  char key;
  Panel panel;
  std::string_view label;
};

inline constexpr CommandBinding kCommandBindings[] = {
    {Command::kQuit, 'Q', Panel::kMainMenu, "Quit"},
    {Command::kSave, 'S', Panel::kMainMenu, "Save"},
    {Command::kLoad, 'L', Panel::kMainMenu, "Load"},
    {Command::kNew, 'N', Panel::kMainMenu, "New"},
    {Command::kHelp, 'H', Panel::kMainMenu, "Help"},
    {Command::kFill, 'F', Panel::kMainMenu, "Fill"},
    {Command::kGraphicsMode, 0, Panel::kMainMenu, "Graphics Mode"},  // "G" is no key
    {Command::kAbout, 'A', Panel::kMainMenu, "About"},
    {Command::kSizeUp, 0, Panel::kSize, kUpArrow},
    {Command::kSizeDown, 0, Panel::kSize, kDownArrow},
    {Command::kSizeRight, 0, Panel::kSize, kRightArrow},
    {Command::kSizeLeft, 0, Panel::kSize, kLeftArrow},
    {Command::kShiftUp, 0, Panel::kShift, kUpArrow},
    {Command::kShiftDown, 0, Panel::kShift, kDownArrow},
    {Command::kShiftRight, 0, Panel::kShift, kRightArrow},
    {Command::kShiftLeft, 0, Panel::kShift, kLeftArrow},
    {Command::kGrowBoth, '+', Panel::kNone, ""},
    {Command::kShrinkBoth, '-', Panel::kNone, ""},
    {Command::kUndo, 26, Panel::kNone, ""},  // Ctrl+Z
    {Command::kRedo, 25, Panel::kNone, ""},  // Ctrl+Y
};

// The command of an upper-cased character: a key of the table, or a digit
// 1 to 9 (kSetRatio); kNothing for any other ("0" among them).
EditorCommand CommandForKey(char key);
// The command of item (from 1) of a panel: an item of the table, or COLORS
// item i (kSetColour, colour i - 1); kNothing for none.
EditorCommand CommandForItem(int panel, int item);

}  // namespace px
