#pragma once

// Test support for the menu and pick-list tests: a 640 x 480 VGA machine in
// graphics mode with a mouse driven by a list of steps, one step at each mouse
// poll, and helpers that read the screen back.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pc/display.h"
#include "platform/pc/machine.h"
#include "platform/playback/script.h"
#include "platform/playback/scripted_display.h"
#include "screenkit/graph/graph.h"
#include "screenkit/mouse/mouse.h"

namespace px::testing {

// The program kept polling after the last step: its wait never ended.
struct StepsRanOut {};

// What happens at one mouse poll: the pointer moves, the button mask changes,
// a quick click arrives, or a check looks at the machine as the program left it.
struct Step {
  enum class Kind { kMove, kButtons, kTap, kCheck } kind;
  int x = 0, y = 0, mask = 0;
  std::function<void()> check;
};

inline Step Move(int x, int y) { return {Step::Kind::kMove, x, y, 0, {}}; }
inline Step Buttons(int mask) { return {Step::Kind::kButtons, 0, 0, mask, {}}; }
// A click as a touchpad tap gives it: the move, the press and the release
// reach the host together, in one poll.
inline Step Tap(int x, int y, int mask = 1) { return {Step::Kind::kTap, x, y, mask, {}}; }
inline Step Check(std::function<void()> check) {
  return {Step::Kind::kCheck, 0, 0, 0, std::move(check)};
}
// A poll at which nothing changes.
inline Step Idle() {
  return Check([] {});
}

class StepDisplay final : public Display {
 public:
  bool has_mouse() const override { return true; }
  bool has_keyboard() const override { return false; }
  void Poll(PollKind kind, Machine& machine) override {
    if (kind != PollKind::kMouse) return;
    ++mouse_polls_;
    if (steps_.empty()) {
      if (++idle_polls_ > kGracePolls) throw StepsRanOut{};
      return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    switch (step.kind) {
      case Step::Kind::kMove: machine.pointer().HostMoved(step.x, step.y); break;
      case Step::Kind::kButtons: machine.pointer().HostButtons(step.mask); break;
      case Step::Kind::kTap:
        machine.pointer().HostMoved(step.x, step.y);
        machine.pointer().HostButtons(step.mask);
        machine.pointer().HostButtons(0);
        break;
      case Step::Kind::kCheck: step.check(); break;
    }
  }

  void Add(std::vector<Step> steps) {
    for (Step& s : steps) steps_.push_back(std::move(s));
    idle_polls_ = 0;
  }
  bool done() const { return steps_.empty(); }
  int mouse_polls() const { return mouse_polls_; }

 private:
  static constexpr int kGracePolls = 1000;
  std::deque<Step> steps_;
  int mouse_polls_ = 0;
  int idle_polls_ = 0;
};

// The display for a script in the playback language.
inline std::unique_ptr<Display> Scripted(std::string_view text) {
  ScriptParse parse = ParseScript(text);
  if (!parse.ok()) throw std::invalid_argument(parse.error);
  return std::make_unique<ScriptedDisplay>(std::move(parse.script));
}

// Colour numbers as characters, for pictures that read as text.
using Legend = std::map<int, char>;

class TestScreen {
 public:
  explicit TestScreen(std::unique_ptr<Display> display = std::make_unique<StepDisplay>())
      : machine_(Adapter::kVga, std::move(display), Console(console_text_)),
        graph_(machine_),
        mouse_(machine_) {
    graph_.RegisterLinkedDrivers();
    int driver = kVGA;
    int mode = kVGAHi;
    graph_.InitGraph(driver, mode, "");
    mouse_.ResetMouse();
    mouse_.ShowMouse();
  }

  Machine& machine() { return machine_; }
  Graph& graph() { return graph_; }
  Mouse& mouse() { return mouse_; }
  StepDisplay& display() { return dynamic_cast<StepDisplay&>(machine_.display()); }
  int level() { return machine_.pointer().visibility_level(); }

  // Polls the mouse as the editor's loop does until the left button alone is
  // down; gives where.
  std::pair<int, int> WaitForLeftPress() {
    int x = 0;
    int y = 0;
    int buttons = 0;
    do {
      mouse_.GetMouse(x, y, buttons);
    } while (buttons != 1);
    return {x, y};
  }

  // Sets the pointer at once, as if the user had already moved and pressed.
  void Hold(int x, int y, int mask) {
    machine_.pointer().HostMoved(x, y);
    machine_.pointer().HostButtons(mask);
    while (machine_.pointer().has_pending()) machine_.pointer().Advance();
  }

  // A busy background in which every pixel differs from its neighbours, so a
  // block put back one pixel off shows.
  void Noise() {
    Screen& s = machine_.screen();
    for (int y = 0; y < s.height(); ++y) {
      uint8_t* row = s.Row(y);
      for (int x = 0; x < s.width(); ++x)
        row[x] = static_cast<uint8_t>((x * 7 + y * 3 + x * y) % 16);
    }
    s.Touch();
  }
  void Fill(int colour) {
    Screen& s = machine_.screen();
    for (int y = 0; y < s.height(); ++y) {
      uint8_t* row = s.Row(y);
      for (int x = 0; x < s.width(); ++x) row[x] = static_cast<uint8_t>(colour);
    }
    s.Touch();
  }

  std::vector<uint8_t> Pixels() { return machine_.screen().pixels(); }
  int At(int x, int y) { return machine_.screen().Get(x, y); }

  // Rows of the rectangle (x1, y1) to (x2, y2), each pixel by the legend; '?'
  // for a colour the legend does not name.
  std::vector<std::string> Picture(int x1, int y1, int x2, int y2, const Legend& legend) {
    std::vector<std::string> rows;
    for (int y = y1; y <= y2; ++y) {
      std::string row;
      for (int x = x1; x <= x2; ++x) {
        auto it = legend.find(At(x, y));
        row += it == legend.end() ? '?' : it->second;
      }
      rows.push_back(row);
    }
    return rows;
  }

  // The number of pixels that differ from an earlier copy of the screen.
  int Changed(const std::vector<uint8_t>& before) {
    const std::vector<uint8_t>& now = machine_.screen().pixels();
    int changed = 0;
    for (size_t i = 0; i < now.size(); ++i) changed += static_cast<int>(now[i] != before[i]);
    return changed;
  }

 private:
  std::ostringstream console_text_;
  Machine machine_;
  Graph graph_;
  Mouse mouse_;
};

}  // namespace px::testing
