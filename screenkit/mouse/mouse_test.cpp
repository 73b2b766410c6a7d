/*
 * Runs the mouse calls on a machine with a fake host and compares the readings with what the host
 * supplied. A hook called inside each poll plays the user's part, so its input is already there
 * when GetMouse goes on to read the pointer. The tests also look at the pointer device itself, for
 * its visibility and for the position it hands back to the host.
 */
#include "screenkit/mouse/mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "platform/pc/graphics_modes.h"

namespace px {
namespace {

// A host with or without a mouse; records polls and runs a hook at each.
class FakeDisplay final : public Display {
 public:
  explicit FakeDisplay(bool mouse) : mouse_(mouse) {}
  bool has_mouse() const override { return mouse_; }
  bool has_keyboard() const override { return true; }
  void Poll(PollKind kind, Machine& machine) override {
    kinds.push_back(kind);
    // Runs before GetMouse advances the pointer, so a change made here can show in the same
    // reading.
    if (on_poll) on_poll(machine);
  }
  std::vector<PollKind> kinds;
  std::function<void(Machine&)> on_poll;

 private:
  bool mouse_;
};

// The machine owns the display, and the raw pointer stays good only as long as the machine does.
// Members are destroyed in reverse order, so the mouse goes before the machine it refers to, and
// the machine before the stream its console was given.
struct Rig {
  explicit Rig(bool mouse = true, int width = 640, int height = 480) {
    auto owned = std::make_unique<FakeDisplay>(mouse);
    // Taken before the move below empties the owner.
    display = owned.get();
    machine = std::make_unique<Machine>(Adapter::kVga, std::move(owned), Console(out));
    // A width of 0 leaves the machine on its text screen.
    if (width > 0) machine->screen().SetGraphicsMode(width, height, {});
    mouse_layer = std::make_unique<Mouse>(*machine);
  }
  std::ostringstream out;
  FakeDisplay* display = nullptr;
  std::unique_ptr<Machine> machine;
  std::unique_ptr<Mouse> mouse_layer;
};

struct Reading {
  int x, y, buttons;
  bool operator==(const Reading&) const = default;
};

Reading Get(Mouse& mouse) {
  Reading r{};
  mouse.GetMouse(r.x, r.y, r.buttons);
  return r;
}

TEST(Mouse, InstalledAndResetFollowTheDriversPresence) {
  Rig with;
  EXPECT_TRUE(with.mouse_layer->MouseInstalled());
  EXPECT_EQ(with.mouse_layer->ResetMouse(), 3);

  Rig without(/*mouse=*/false);
  EXPECT_FALSE(without.mouse_layer->MouseInstalled());
  EXPECT_EQ(without.mouse_layer->ResetMouse(), 0);

  std::ostringstream out;
  Machine bare(Adapter::kVga, std::make_unique<NullDisplay>(), Console(out));
  Mouse none(bare);
  EXPECT_FALSE(none.MouseInstalled());
  EXPECT_EQ(none.ResetMouse(), 0);
}

TEST(Mouse, ResetCentresThePointerOnTheCurrentScreen) {
  struct Case {
    int width, height;  // 0: the text screen
    Reading centre;
    Reading far_corner;
  };
  // The centre is half the size and the far corner the size less one: 640 x 350 gives (320, 175)
  // and (639, 349). The text screen counts as 640 x 200, hence (320, 100) and (639, 199).
  const std::vector<Case> cases = {
      {640, 480, {320, 240, 0}, {639, 479, 0}},
      {640, 350, {320, 175, 0}, {639, 349, 0}},
      {320, 200, {160, 100, 0}, {319, 199, 0}},
      {0, 0, {320, 100, 0}, {639, 199, 0}},
  };
  for (const Case& c : cases) {
    Rig rig(true, c.width, c.height);
    // Shown first, so that the check for an invisible pointer proves that the reset hides it.
    rig.mouse_layer->ShowMouse();
    rig.mouse_layer->ResetMouse();
    EXPECT_FALSE(rig.machine->pointer().visible());
    EXPECT_EQ(Get(*rig.mouse_layer), c.centre) << c.width << "x" << c.height;
    // Far outside every mode, so the reading is the upper limit of both ranges.
    rig.machine->pointer().HostMoved(9999, 9999);
    EXPECT_EQ(Get(*rig.mouse_layer), c.far_corner) << c.width << "x" << c.height;
  }
}

TEST(Mouse, GetMousePollsForTheMouseThenSeesOneChangeAPoll) {
  Rig rig;
  int polls = 0;
  rig.display->on_poll = [&](Machine& machine) {
    // The whole click reaches the host in the first poll.
    if (++polls == 1) {
      machine.pointer().HostMoved(100, 50);
      machine.pointer().HostButtons(3);
      machine.pointer().HostButtons(0);
    }
  };
  // The move and the press come out together in the first reading; the release waits for the
  // second, although the host sent it in the first poll.
  EXPECT_EQ(Get(*rig.mouse_layer), (Reading{100, 50, 3}));  // both buttons: neither 1 nor 2
  EXPECT_EQ(Get(*rig.mouse_layer), (Reading{100, 50, 0}));
  EXPECT_EQ(rig.display->kinds, (std::vector<PollKind>{PollKind::kMouse, PollKind::kMouse}));
}

TEST(Mouse, ShowAndHideNestAsTheDriversLevel) {
  Rig rig;
  Mouse& mouse = *rig.mouse_layer;
  mouse.ResetMouse();
  mouse.ShowMouse();
  // One hide, two shows, one hide: hidden.
  mouse.HideMouse();
  mouse.ShowMouse();
  // The level is already 0 here and a surplus show does not raise it. The next hide therefore
  // takes it to -1, which is hidden; had the show been counted, 1 would drop to 0 and the pointer
  // would stay visible.
  mouse.ShowMouse();
  mouse.HideMouse();
  EXPECT_FALSE(rig.machine->pointer().visible());
  mouse.ShowMouse();
  EXPECT_TRUE(rig.machine->pointer().visible());
}

TEST(Mouse, SetMousePosAndRangesClampAndMoveTheHostPointer) {
  Rig rig;
  Mouse& mouse = *rig.mouse_layer;
  mouse.ResetMouse();
  // Discards any warp left by the reset, so the one read later comes from the calls below.
  rig.machine->pointer().TakeWarp();
  // The limits are given in reverse and still make the range 100 to 600: x = 700 is cut to 600,
  // and y = 400 to 300 by the range below.
  mouse.SetMouseXRange(600, 100);
  mouse.SetMouseYRange(0, 300);
  mouse.SetMousePos(700, 400);
  EXPECT_EQ(Get(mouse), (Reading{600, 300, 0}));
  const std::optional<PointerPosition> warp = rig.machine->pointer().TakeWarp();
  // The host must be sent the clamped position, or its pointer and the program's would part.
  ASSERT_TRUE(warp.has_value());
  EXPECT_EQ(warp->x, 600);
  EXPECT_EQ(warp->y, 300);
}

TEST(Mouse, WithoutADriverTheRequestsDoNothing) {
  Rig rig(/*mouse=*/false);
  Mouse& mouse = *rig.mouse_layer;
  // The host reports a press all the same, so a reading of 0 shows that the pointer device is not
  // consulted.
  rig.display->on_poll = [](Machine& machine) { machine.pointer().HostButtons(1); };
  mouse.ShowMouse();
  mouse.SetMousePos(10, 10);
  EXPECT_EQ(Get(mouse), (Reading{0, 0, 0}));
  EXPECT_FALSE(rig.machine->pointer().visible());
  EXPECT_FALSE(rig.machine->pointer().TakeWarp().has_value());
  // GetMouse polls before it looks for a driver, so the host is still served once; the show and
  // the move do not poll.
  EXPECT_EQ(rig.display->kinds, (std::vector<PollKind>{PollKind::kMouse}));
}

}  // namespace
}  // namespace px
