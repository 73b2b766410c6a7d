/*
 * Drives Machine's keyboard calls against a display whose polls are recorded, so that a key can
 * arrive at a chosen poll and the polling itself can be checked. Rig builds the machine around a
 * FakeDisplay; a test sets on_poll before its first read, and the hook pushes keys into the same
 * queue that ReadKey empties.
 */
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

namespace px {
namespace {

// Records every poll and runs a hook at the Nth.
class FakeDisplay final : public Display {
 public:
  explicit FakeDisplay(bool keyboard) : keyboard_(keyboard) {}
  bool has_mouse() const override { return true; }
  bool has_keyboard() const override { return keyboard_; }
  void Poll(PollKind kind, Machine& machine) override {
    kinds.push_back(kind);
    // The kind is recorded first, so the hook counts polls from 1.
    if (on_poll) on_poll(static_cast<int>(kinds.size()), machine);
  }

  std::vector<PollKind> kinds;
  std::function<void(int, Machine&)> on_poll;

 private:
  bool keyboard_;
};

// The machine takes ownership of the display, so the raw pointer is taken before the move; it
// dangles once the machine is destroyed or CloseDisplay replaces the display.
struct Rig {
  explicit Rig(bool keyboard = true) {
    auto owned = std::make_unique<FakeDisplay>(keyboard);
    display = owned.get();
    machine = std::make_unique<Machine>(Adapter::kVga, std::move(owned), Console(out));
  }
  std::ostringstream out;
  FakeDisplay* display = nullptr;
  std::unique_ptr<Machine> machine;
};

TEST(Machine, KeyPressedPollsTheKeyboardFirst) {
  Rig rig;
  rig.display->on_poll = [](int poll, Machine& machine) {
    if (poll == 2) machine.keys().Push({'k', 0x25});
  };
  EXPECT_FALSE(rig.machine->KeyPressed());
  EXPECT_TRUE(rig.machine->KeyPressed());
  EXPECT_EQ(rig.display->kinds, (std::vector<PollKind>{PollKind::kKey, PollKind::kKey}));
  // KeyPressed does not read the key.
  EXPECT_TRUE(rig.machine->KeyPressed());
  EXPECT_EQ(rig.machine->ReadKey(), 'k');
}

TEST(Machine, ReadKeyWaitsByPollingAndGivesZeroThenTheScanCode) {
  Rig rig;
  rig.display->on_poll = [](int poll, Machine& machine) {
    // Four polls leave the queue empty, so ReadKey must go round its loop five times.
    if (poll == 5) machine.keys().Push({0, 0x4B});  // left arrow
  };
  EXPECT_EQ(rig.machine->ReadKey(), 0);
  EXPECT_EQ(rig.display->kinds.size(), 5u);
  EXPECT_EQ(rig.machine->ReadKey(), 0x4B);
  // The scan code still pending makes the queue non-empty, so this read returns without another
  // poll.
  EXPECT_EQ(rig.display->kinds.size(), 5u);
}

TEST(Machine, WithNoKeyboardNothingWaitsForAKey) {
  Rig rig(/*keyboard=*/false);
  EXPECT_FALSE(rig.machine->KeyPressed());
  EXPECT_EQ(rig.machine->ReadKey(), 0);

  std::ostringstream out;
  Machine bare(Adapter::kVga, std::make_unique<NullDisplay>(), Console(out));
  EXPECT_FALSE(bare.mouse_present());
  EXPECT_FALSE(bare.KeyPressed());
  EXPECT_EQ(bare.ReadKey(), 0);
  EXPECT_FALSE(bare.screen().graphics());
}

}  // namespace
}  // namespace px
