#include "platform/pc/machine.h"

#include <utility>

namespace px {

Machine::Machine(Adapter adapter, std::unique_ptr<Display> display, Console console)
    : adapter_(adapter),
      display_(display ? std::move(display) : std::make_unique<NullDisplay>()),
      console_(console) {}

bool Machine::KeyPressed() {
  Poll(PollKind::kKey);
  return !keys_.empty();
}

uint8_t Machine::ReadKey() {
  while (keys_.empty()) {
    // No keyboard: no key can come, so the program is not kept waiting.
    if (!display_->has_keyboard()) return 0;
    Poll(PollKind::kKey);
  }
  return keys_.ReadChar();
}

}  // namespace px
