#include "screenkit/mouse/mouse.h"

namespace px {
namespace {

// The driver reports three buttons, as a host mouse has them: the window
// passes the middle one through as bit 2 of the mask.
constexpr int kButtonCount = 3;

}  // namespace

bool Mouse::MouseInstalled() const { return machine_.mouse_present(); }

int Mouse::ResetMouse() {
  if (!machine_.mouse_present()) return 0;
  // The range of the current mode in screen pixels (the 80 x 25 text screen
  // counts as 640 x 200, as the driver's virtual screen did).
  const Screen& screen = machine_.screen();
  const int max_x = screen.graphics() ? screen.width() - 1 : 639;
  const int max_y = screen.graphics() ? screen.height() - 1 : 199;
  machine_.pointer().Reset(max_x, max_y);
  return kButtonCount;
}

// Without a driver the INT 33h vector leads nowhere: the requests below do
// nothing and GetMouse reads a pointer at rest at (0, 0).
void Mouse::ShowMouse() {
  if (machine_.mouse_present()) machine_.pointer().Show();
}

void Mouse::HideMouse() {
  if (machine_.mouse_present()) machine_.pointer().Hide();
}

void Mouse::GetMouse(int& x, int& y, int& buttons) {
  machine_.Poll(PollKind::kMouse);
  if (!machine_.mouse_present()) {
    x = 0;
    y = 0;
    buttons = 0;
    return;
  }
  PointerDevice& pointer = machine_.pointer();
  pointer.Advance();
  x = pointer.x();
  y = pointer.y();
  buttons = pointer.buttons();
}

void Mouse::SetMousePos(int x, int y) {
  if (machine_.mouse_present()) machine_.pointer().SetPosition(x, y);
}

void Mouse::SetMouseXRange(int min, int max) {
  if (machine_.mouse_present()) machine_.pointer().SetXRange(min, max);
}

void Mouse::SetMouseYRange(int min, int max) {
  if (machine_.mouse_present()) machine_.pointer().SetYRange(min, max);
}

}  // namespace px
