#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/pc/display.h"
#include "platform/pc/graphics_modes.h"
#include "platform/pc/key_queue.h"
#include "platform/pc/pointer_device.h"
#include "platform/pc/program.h"
#include "platform/pc/screen.h"

// The emulated PC: an adapter and its screen, the mouse driver's pointer, the
// BIOS keyboard, standard output, attached to the host through a display.
namespace px {

class Machine {
 public:
  Machine(Adapter adapter, std::unique_ptr<Display> display, Console console);

  Adapter adapter() const { return adapter_; }
  Screen& screen() { return screen_; }
  PointerDevice& pointer() { return pointer_; }
  KeyQueue& keys() { return keys_; }
  Display& display() { return *display_; }
  Console& console() { return console_; }

  // Whether a mouse driver is resident (INT 33h vector set).
  bool mouse_present() const { return display_->has_mouse(); }

  // Asks the host for input; what the program wrote is shown first.
  void Poll(PollKind kind) {
    console_.Flush();
    display_->Poll(kind, *this);
  }

  // Lets the host show the screen while the program works on without polling.
  void Show() { display_->Show(*this); }

  // INT 16h function 1: is a key waiting? Polls the host first.
  bool KeyPressed();
  // Waits (polling) for a key and reads one character: 0 and then the scan
  // code for a key without a character. With no keyboard it returns 0 at once.
  uint8_t ReadKey();

  // The end of a run: the host's display is put away (a window goes at once,
  // whatever the program still finishes before it ends); no display follows.
  void CloseDisplay() { display_ = std::make_unique<NullDisplay>(); }

  // The host asked to close the window (its close button, Alt+F4, the window
  // manager). TakeCloseRequest is true once for each request, then cleared.
  void RequestClose() { close_requested_ = true; }
  [[nodiscard]] bool TakeCloseRequest() { return std::exchange(close_requested_, false); }

  // Files the host dropped onto the window (their paths), kept in order until
  // the program is ready to take one.
  void HostDroppedFile(std::string path) { dropped_.push_back(std::move(path)); }
  [[nodiscard]] std::optional<std::string> TakeDroppedFile() {
    if (dropped_.empty()) return std::nullopt;
    std::string path = std::move(dropped_.front());
    dropped_.pop_front();
    return path;
  }

 private:
  Adapter adapter_;
  std::unique_ptr<Display> display_;
  Console console_;
  Screen screen_;
  PointerDevice pointer_;
  KeyQueue keys_;
  bool close_requested_ = false;
  std::deque<std::string> dropped_;
};

}  // namespace px
