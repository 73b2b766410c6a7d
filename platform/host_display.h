#pragma once

#include <memory>
#include <string_view>

#include "platform/display.h"

namespace px {

// The host's window when a display can be opened (a resizable window showing
// the screen as its 4:3 picture, the host pointer as the mouse, the host
// keyboard as the BIOS keyboard); otherwise, and under SDL's invisible
// "offscreen" and "dummy" video drivers, a NullDisplay. Closing the window
// only asks the program (Machine::RequestClose); it ends through its own Quit.
std::unique_ptr<Display> OpenHostDisplay(std::string_view title);

}  // namespace px
