/*
 * Checks how a Machine polls its Display for keys and hands console text on. A FakeDisplay stands
 * in for the host: a test hangs a hook on it, and the hook pushes keys or writes lines at a chosen
 * poll, so input arrives in the middle of a KeyPressed or ReadKey call without threads or timing.
 * The recorded polls then show how often the machine asked.
 */
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "tests/support/shown_stream.h"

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
    // The kind is recorded first, so the hook's poll number starts at 1.
    if (on_poll) on_poll(static_cast<int>(kinds.size()), machine);
  }

  std::vector<PollKind> kinds;
  std::function<void(int, Machine&)> on_poll;

 private:
  bool keyboard_;
};

struct Rig {
  explicit Rig(bool keyboard = true) {
    auto owned = std::make_unique<FakeDisplay>(keyboard);
    // Taken before the move, which leaves owned null; the tests reach the display through this
    // pointer.
    display = owned.get();
    machine = std::make_unique<Machine>(Adapter::kVga, std::move(owned), Console(out));
  }
  // Console keeps a pointer to this stream. Members are destroyed in reverse order, so out has to
  // stand before machine to outlive it.
  std::ostringstream out;
  FakeDisplay* display = nullptr;
  std::unique_ptr<Machine> machine;
};

TEST(Machine, KeyPressedPollsTheKeyboardFirst) {
  Rig rig;
  rig.display->on_poll = [](int poll, Machine& machine) {
    // The key arrives during the second poll, so the first KeyPressed finds nothing and the second
    // already sees it.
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
    if (poll == 5) machine.keys().Push({0, 0x4B});  // left arrow
  };
  EXPECT_EQ(rig.machine->ReadKey(), 0);
  EXPECT_EQ(rig.display->kinds.size(), 5u);
  EXPECT_EQ(rig.machine->ReadKey(), 0x4B);
  // Still five: the scan code was left over from the same key, so handing it out took no further
  // poll.
  EXPECT_EQ(rig.display->kinds.size(), 5u);
}

TEST(Machine, WhatWasWrittenIsShownBeforeItWaitsForInput) {
  px::testing::ShownStream stream;
  auto owned = std::make_unique<FakeDisplay>(/*keyboard=*/true);
  FakeDisplay* display = owned.get();
  Machine machine(Adapter::kVga, std::move(owned), Console(stream.out));
  std::vector<std::string> shown_at_poll;
  display->on_poll = [&](int poll, Machine& polled) {
    // Taken before the hook writes. Poll 2 therefore shows the line written during poll 1, which
    // proves a flush before each poll and not just before the first.
    shown_at_poll.push_back(stream.shown());
    if (poll == 1) polled.console().Line("Press a key to exit.");
    if (poll == 2) polled.keys().Push({'k', 0x25});
  };
  machine.console().Line("Converting icon 1 of 1");
  EXPECT_EQ(machine.ReadKey(), 'k');
  EXPECT_EQ(shown_at_poll, (std::vector<std::string>{
                               "Converting icon 1 of 1\r\n",
                               "Converting icon 1 of 1\r\nPress a key to exit.\r\n",
                           }));
}

TEST(Machine, WithNoKeyboardNothingWaitsForAKey) {
  Rig rig(/*keyboard=*/false);
  EXPECT_FALSE(rig.machine->KeyPressed());
  // No hook is set to push a key, so a ReadKey that waited here would never return.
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
