#pragma once

#include <string_view>

namespace px {

class Machine;

// What a program's poll was for. The scripted display applies pointer actions
// only at mouse polls.
enum class PollKind { kMouse, kKey, kOther };

// How the emulated machine is attached to the host: a window, a script, or
// nothing at all.
class Display {
 public:
  virtual ~Display() = default;
  virtual bool has_mouse() const = 0;
  virtual bool has_keyboard() const = 0;
  // One poll of the program: bring in host input (into machine.pointer() and
  // machine.keys()) and show the screen if it or the pointer changed. May wait
  // briefly for the next host event when nothing new came in, so a polling
  // program never burns a core.
  virtual void Poll(PollKind kind, Machine& machine) = 0;
  // For a program busy between polls: the host shows the screen if it
  // changed, at most at its frame rate, never waiting and bringing in no
  // input. A display that shows only at polls ignores it.
  virtual void Show(Machine& /*machine*/) {}
  // The text of the window's title bar; a display without one ignores it.
  virtual void SetTitle(std::string_view /*title*/) {}
};

// No display: the screen is memory, no mouse, no keyboard.
class NullDisplay final : public Display {
 public:
  bool has_mouse() const override { return false; }
  bool has_keyboard() const override { return false; }
  void Poll(PollKind /*kind*/, Machine& /*machine*/) override {}
};

}  // namespace px
