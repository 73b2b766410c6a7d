#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/pc/display.h"

namespace px {

// The host's window when a display can be opened (a resizable window showing
// the screen as its 4:3 picture, the host pointer as the mouse, the host
// keyboard as the BIOS keyboard); otherwise, and under SDL's invisible
// "offscreen" and "dummy" video drivers, a NullDisplay. Closing the window
// only asks the program (Machine::RequestClose); it ends through its own Quit.
std::unique_ptr<Display> OpenHostDisplay(std::string_view title);

// The window as the host's desktop sees it: its title, and the id of the
// desktop entry that launches it, given to the window as its class (X11's
// WM_CLASS, Wayland's app id) so that docks and task bars tie the two.
struct HostWindowSpec {
  std::string_view title;
  std::string_view app_id;
};
// As above; when no window can be opened, *why (when given) says why
// ("DISPLAY is not set").
std::unique_ptr<Display> OpenHostDisplay(const HostWindowSpec& wanted, std::string* why);

}  // namespace px
