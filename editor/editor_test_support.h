#pragma once

// Test support for the editor: the editor on a machine with a scripted
// display, screenshots kept in memory, and helpers that read the screen.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_main_loop.h"
#include "editor/screen_layout.h"
#include "platform/pc/machine.h"
#include "platform/pc/program.h"
#include "platform/pc/screen.h"
#include "platform/playback/scripted_display.h"
#include "screenkit/graph/graph.h"

namespace px::testing {

// Keys are pushed one a poll, faster than the editor reads them (one a pass
// of its loop); a shot waits until every key typed so far has been read, so
// pointer actions after this line cannot overtake them.
constexpr char kSettle[] = "shot settle\n";

inline Script ParseOrFail(std::string_view text) {
  ScriptParse parsed = ParseScript(text);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  return std::move(parsed.script);
}

// A machine carrying `adapter` whose display plays `script`; `shot NAME`
// keeps a copy of the screen under NAME instead of writing a file.
class ScriptedMachine {
 public:
  ScriptedMachine(std::string_view script, Adapter adapter)
      : machine_(adapter, MakeDisplay(script), Console(console_)) {}

  Machine& machine() { return machine_; }
  ScriptedDisplay& display() { return static_cast<ScriptedDisplay&>(machine_.display()); }
  std::string console_text() const { return console_.str(); }
  // A screen kept by a shot; fails the test when there is none of that name.
  const Screen& shot(const std::string& name) const {
    auto it = shots_->find(name);
    if (it == shots_->end()) {
      ADD_FAILURE() << "no shot " << name;
      static const Screen kNone;
      return kNone;
    }
    return it->second;
  }

 private:
  std::unique_ptr<Display> MakeDisplay(std::string_view script) {
    ScriptOptions options;
    options.grace_polls = 200;
    auto shots = shots_;
    options.write_shot = [shots](const std::string& file, const Screen& screen) {
      (*shots)[file] = screen;
      return DosResult::Done();
    };
    return std::make_unique<ScriptedDisplay>(ParseOrFail(script), options);
  }

  std::ostringstream console_;
  std::shared_ptr<std::map<std::string, Screen>> shots_ =
      std::make_shared<std::map<std::string, Screen>>();
  Machine machine_;
};

// The editor from program start: drivers registered, graphics started in the
// detected mode, ResetEditor, then RunEditor (with the start's icon) until
// Quit or until the script has run out. Graphics stays open afterwards so the screen can be read;
// the exit chain is not run.
class EditorRun : public ScriptedMachine {
 public:
  explicit EditorRun(std::string_view script, Adapter adapter = Adapter::kVga,
                     const EditorStart& start = {})
      : ScriptedMachine(script, adapter), editor_(machine(), exit_chain_) {
    try {
      StartGraphics(editor_.screen);
      ResetEditor(editor_.screen, editor_.grid, editor_.icon);
      RunEditor(editor_, start);
      quit_ = true;
    } catch (const ScriptExhausted& stop) {
      exhausted_ = stop;
    } catch (const ProgramHalt& halt) {
      halt_code_ = halt.exit_code;
    }
  }

  Editor& editor() { return editor_; }
  IconGrid& grid() { return editor_.grid; }
  IconDocument& document() { return editor_.icon.document; }
  const Icon& icon() const { return editor_.icon.document.icon(); }
  Graph& graph() { return editor_.screen.graph; }
  const Screen& screen() { return machine().screen(); }
  int At(int x, int y) { return screen().Get(x, y); }
  // Quit was confirmed and the command loop returned.
  bool quit() const { return quit_; }
  // The script ran out, all of it applied: the editor was still waiting.
  bool ran_out() const { return !quit_ && halt_code_ < 0 && exhausted_.completed; }
  const ScriptExhausted& exhausted() const { return exhausted_; }
  int halt_code() const { return halt_code_; }

 private:
  ExitChain exit_chain_;  // before the editor: its handler refers to the editor
  Editor editor_;
  bool quit_ = false;
  int halt_code_ = -1;
  ScriptExhausted exhausted_;
};

// The editor ready for a direct call: graphics started, ResetEditor,
// DrawScreen and the pointer shown, as RunEditor leaves it before its loop.
// The script feeds what the called operation polls.
class EditorBench : public ScriptedMachine {
 public:
  explicit EditorBench(std::string_view script, Adapter adapter = Adapter::kVga)
      : ScriptedMachine(script, adapter), editor_(machine(), exit_chain_) {
    StartGraphics(editor_.screen);
    ResetEditor(editor_.screen, editor_.grid, editor_.icon);
    const int max_x = editor_.screen.graph.GetMaxX();
    const int max_y = editor_.screen.graph.GetMaxY();
    editor_.screen.mouse.SetMousePos(max_x / 2, max_y / 2);
    DrawScreen(editor_.screen, editor_.grid, editor_.icon.document);
    editor_.screen.mouse.ShowMouse();
  }

  Editor& editor() { return editor_; }
  IconGrid& grid() { return editor_.grid; }
  IconDocument& document() { return editor_.icon.document; }
  const Icon& icon() const { return editor_.icon.document.icon(); }
  Graph& graph() { return editor_.screen.graph; }
  const Screen& screen() { return machine().screen(); }
  int At(int x, int y) { return screen().Get(x, y); }
  int pointer_level() { return machine().pointer().visibility_level(); }

 private:
  ExitChain exit_chain_;
  Editor editor_;
};

// The document's icon as `edit` changes it, put in as an undo step would
// put it back: the grid is drawn anew, the ratio stays.
inline void ChangeIcon(IconDocument& document, const std::function<void(Icon&)>& edit) {
  Icon icon = document.icon();
  edit(icon);
  document.Restore(icon, document.size_ratio());
}

// The pixels of a rectangle, row by row.
inline std::vector<uint8_t> Region(const Screen& screen, int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.push_back(screen.Get(x, y));
  }
  return pixels;
}

// How many pixels differ between two screens of the same mode.
inline int Differences(const Screen& a, const Screen& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  int count = 0;
  for (size_t i = 0; i < a.pixels().size(); ++i)
    count += static_cast<int>(a.pixels()[i] != b.pixels()[i]);
  return count;
}

// Text as OutTextXY draws it in `colour` on `background`: the 8n x 8 pixels,
// row by row, from a screen of the given mode.
inline std::vector<uint8_t> TextPixels(int driver, int mode, int colour, int background,
                                       std::string_view text) {
  std::ostringstream ignored;
  const Adapter adapter = driver == kHercMono ? Adapter::kHerc
                          : driver == kATT400 ? Adapter::kAtt400
                                              : Adapter::kVga;
  Machine machine(adapter, nullptr, Console(ignored));
  Graph graph(machine);
  graph.RegisterLinkedDrivers();
  graph.InitGraph(driver, mode, "");
  graph.SetFillStyle(SolidFill, background);
  graph.Bar(0, 0, graph.GetMaxX(), graph.GetMaxY());
  graph.SetColor(colour);
  graph.OutTextXY(0, 0, text);
  return Region(machine.screen(), 0, 0, 8 * static_cast<int>(text.size()) - 1, 7);
}

// Whether text stands at (x, y) in colour on background, pixel for pixel.
inline ::testing::AssertionResult TextAt(const Screen& screen, int driver, int mode, int x, int y,
                                         int colour, std::string_view text, int background = 0) {
  const auto expected = TextPixels(driver, mode, colour, background, text);
  const auto actual = Region(screen, x, y, x + 8 * static_cast<int>(text.size()) - 1, y + 7);
  if (expected == actual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" not at (" << x << ", " << y << ")";
}

// A point inside the face of a main menu item: the row starts at
// (1, GetMaxY - 35) and each item 8 x the previous label's length + 17 after
// the one before.
inline std::string MainMenuClick(std::string_view label, int max_y,
                                 std::string_view button = "left") {
  int x = 1;
  for (std::string_view item :
       {"Quit", "Save", "Load", "New", "Help", "Fill", "Graphics Mode", "About"}) {
    if (item == label) break;
    x += 8 * static_cast<int>(item.size()) + 17;
  }
  return "click " + std::to_string(x + 4) + " " + std::to_string(max_y - 35 + 4) + " " +
         std::string(button) + "\n";
}

// A point inside item i (from 1) of the SIZE, SHIFT or COLORS column: items
// stack from the panel's corner, each 9 + spacing below the one before.
inline std::string ColumnClick(int panel_x, int panel_y, int spacing, int item,
                               std::string_view button = "left") {
  return "click " + std::to_string(panel_x + 3) + " " +
         std::to_string(panel_y + (item - 1) * (9 + spacing) + 3) + " " + std::string(button) +
         "\n";
}

// A click as a hand makes it, the button held for a few polls: a pick list
// reads the press at its next poll after the pointer has settled.
inline std::string HeldClick(int x, int y) {
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\ndown left\nwait 3\nup\n";
}

// Every list stands at (GetMaxX div 2 - 150, GetMaxY div 2 - 50); item i's
// row starts 12 + 9 (i - 1) below its top.
inline std::string PickClick(int max_x, int max_y, int item) {
  return HeldClick(max_x / 2 - 150 + 15, max_y / 2 - 50 + 12 + 9 * (item - 1) + 4);
}

// Graphics Mode, then the drivers list's item, then (when not 0) the mode
// list's item, all picked on a screen of max_x x max_y.
inline std::string ChooseMode(int max_x, int max_y, int driver_item, int mode_item) {
  std::string script = MainMenuClick("Graphics Mode", max_y) + PickClick(max_x, max_y, driver_item);
  if (mode_item != 0) script += PickClick(max_x, max_y, mode_item);
  return script;
}

}  // namespace px::testing
