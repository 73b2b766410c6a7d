#include "platform/pc/pointer_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace px {
namespace {

struct Seen {
  int x, y, buttons;
  bool operator==(const Seen&) const = default;
};

Seen Read(PointerDevice& pointer) {
  pointer.Advance();
  return {pointer.x(), pointer.y(), pointer.buttons()};
}

PointerDevice ResetDevice(int max_x = 639, int max_y = 479) {
  PointerDevice pointer;
  pointer.Reset(max_x, max_y);
  pointer.TakeWarp();
  return pointer;
}

struct VisibilityCase {
  std::string calls;  // after a reset: 'S' ShowMouse, 'H' HideMouse
  int level;
};

TEST(PointerDevice, VisibilityLevelNeverRisesAboveVisible) {
  const std::vector<VisibilityCase> cases = {
      {"", -1},                        // hidden at reset
      {"S", 0},                        // one show makes it visible
      {"SS", 0},                       // a second show does not count
      {"SSH", -1},                     // so one hide hides it again
      {"SHSSH", -1},                   // hide, show, show, hide from visible: ends hidden
      {"SHHS", -1},                    // nested brackets: visible only at the outermost show
      {"SHHSS", 0},     {"HHHH", -5},  // hide without limit
      {"HHHHSSSSS", 0},
  };
  for (const VisibilityCase& c : cases) {
    PointerDevice pointer = ResetDevice();
    for (char call : c.calls) call == 'S' ? pointer.Show() : pointer.Hide();
    EXPECT_EQ(pointer.visibility_level(), c.level) << c.calls;
    EXPECT_EQ(pointer.visible(), c.level == 0) << c.calls;
  }
}

TEST(PointerDevice, ResetHidesCentresAndTakesTheWholeScreen) {
  PointerDevice pointer;
  pointer.Show();
  pointer.SetXRange(10, 20);
  pointer.Reset(639, 349);
  EXPECT_EQ(pointer.visibility_level(), -1);
  EXPECT_EQ(Read(pointer), (Seen{320, 175, 0}));
  // The host pointer is asked to follow to the centre.
  ASSERT_TRUE(pointer.TakeWarp().has_value());

  pointer.HostMoved(5000, 5000);
  EXPECT_EQ(Read(pointer), (Seen{639, 349, 0}));
  pointer.HostMoved(-3, -3);
  EXPECT_EQ(Read(pointer), (Seen{0, 0, 0}));
}

struct RangeCase {
  int min, max;      // as given to SetXRange / SetYRange
  int start;         // position before the call
  int expect_after;  // position right after the call
  int host_low;      // where a host move far below the range ends
  int host_high;     // and one far above it
};

TEST(PointerDevice, RangesSwapAReversedPairAndClampAtOnce) {
  const std::vector<RangeCase> cases = {
      {0, 639, 320, 320, 0, 639},
      {100, 200, 320, 200, 100, 200},  // clamped into the new range at once
      {200, 100, 50, 100, 100, 200},   // reversed pair swapped
      {300, 300, 10, 300, 300, 300},   // a single column
  };
  for (const RangeCase& c : cases) {
    PointerDevice x_axis = ResetDevice(639, 639);
    x_axis.SetPosition(c.start, c.start);
    x_axis.SetXRange(c.min, c.max);
    EXPECT_EQ(x_axis.x(), c.expect_after) << c.min << ".." << c.max;
    EXPECT_EQ(x_axis.y(), c.start);
    x_axis.HostMoved(-10000, 0);
    EXPECT_EQ(Read(x_axis).x, c.host_low);
    x_axis.HostMoved(10000, 0);
    EXPECT_EQ(Read(x_axis).x, c.host_high);
    x_axis.SetPosition(-10000, 0);
    EXPECT_EQ(x_axis.x(), c.host_low);

    PointerDevice y_axis = ResetDevice(639, 639);
    y_axis.SetPosition(c.start, c.start);
    y_axis.SetYRange(c.min, c.max);
    EXPECT_EQ(y_axis.y(), c.expect_after) << c.min << ".." << c.max;
    EXPECT_EQ(y_axis.x(), c.start);
    y_axis.HostMoved(0, 10000);
    EXPECT_EQ(Read(y_axis).y, c.host_high);
  }
}

TEST(PointerDevice, SetPositionClampsAndAsksTheHostPointerToFollowOnce) {
  PointerDevice pointer = ResetDevice();
  pointer.SetXRange(0, 100);
  pointer.SetPosition(150, 40);
  EXPECT_EQ(pointer.x(), 100);
  const std::optional<PointerPosition> warp = pointer.TakeWarp();
  ASSERT_TRUE(warp.has_value());
  EXPECT_EQ(warp->x, 100);
  EXPECT_EQ(warp->y, 40);
  EXPECT_FALSE(pointer.TakeWarp().has_value());
  // A host move does not ask for a warp.
  pointer.HostMoved(3, 4);
  EXPECT_FALSE(pointer.TakeWarp().has_value());
}

TEST(PointerDevice, APressAndItsReleaseInOneBurstAreBothSeen) {
  PointerDevice pointer = ResetDevice();
  pointer.HostMoved(10, 11);
  pointer.HostButtons(1);
  pointer.HostMoved(20, 21);
  pointer.HostButtons(0);
  pointer.HostMoved(30, 31);
  // The press where it happened, the move made while it was held, the
  // release there, then the move after it.
  EXPECT_EQ(Read(pointer), (Seen{10, 11, 1}));
  EXPECT_EQ(Read(pointer), (Seen{20, 21, 1}));
  EXPECT_EQ(Read(pointer), (Seen{20, 21, 0}));
  EXPECT_EQ(Read(pointer), (Seen{30, 31, 0}));
  EXPECT_FALSE(pointer.has_pending());
}

TEST(PointerDevice, ButtonChangesAreAppliedOneAPoll) {
  PointerDevice pointer = ResetDevice();
  for (int mask : {1, 0, 1, 0, 2, 3, 0}) pointer.HostButtons(mask);
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) seen.push_back(Read(pointer).buttons);
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0, 2, 3, 0, 0}));
}

TEST(PointerDevice, EveryPositionOfAStrokeIsSeenInOrderOneAPoll) {
  PointerDevice pointer = ResetDevice();
  pointer.SetXRange(0, 100);
  // Before the press only the latest position counts.
  pointer.HostButtons(0);
  pointer.HostMoved(1, 1);
  pointer.HostMoved(2, 2);
  // One burst: the press, a drag over 30 positions (one reported twice), two
  // past the range (the same position once clamped), the release, a move.
  pointer.HostButtons(1);
  std::vector<Seen> drawn = {{2, 2, 1}};
  for (int i = 1; i <= 30; ++i) {
    pointer.HostMoved(3 * i, 5);
    if (i == 10) pointer.HostMoved(3 * i, 5);
    drawn.push_back({3 * i, 5, 1});
  }
  pointer.HostMoved(200, 5);
  pointer.HostMoved(300, 5);
  drawn.push_back({100, 5, 1});
  pointer.HostButtons(0);
  pointer.HostMoved(50, 50);
  drawn.push_back({100, 5, 0});
  drawn.push_back({50, 50, 0});

  std::vector<Seen> seen;
  while (pointer.has_pending()) seen.push_back(Read(pointer));
  EXPECT_EQ(seen, drawn);
}

TEST(PointerDevice, AnUnchangedMaskIsNoChange) {
  PointerDevice pointer = ResetDevice();
  pointer.HostButtons(0);
  EXPECT_FALSE(pointer.has_pending());
  pointer.HostButtons(1);
  pointer.HostButtons(1);
  EXPECT_EQ(Read(pointer).buttons, 1);
  EXPECT_FALSE(pointer.has_pending());
}

TEST(PointerDevice, AMoveWithNoChangeWaitingIsAppliedAtOnce) {
  PointerDevice pointer = ResetDevice();
  const uint64_t before = pointer.version();
  pointer.HostMoved(7, 8);
  EXPECT_EQ(pointer.x(), 7);
  EXPECT_EQ(pointer.y(), 8);
  EXPECT_NE(pointer.version(), before);
  EXPECT_FALSE(pointer.has_pending());
}

TEST(PointerDevice, ALongBurstKeepsTheLatestChangesForTheProgram) {
  PointerDevice pointer = ResetDevice();
  const int changes = static_cast<int>(PointerDevice::kMaxPending) + 20;
  for (int i = 1; i <= changes; ++i) pointer.HostButtons(i % 2);
  // The oldest were applied at once; the last kMaxPending still come a poll each.
  std::vector<int> seen;
  while (pointer.has_pending()) seen.push_back(Read(pointer).buttons);
  ASSERT_EQ(seen.size(), PointerDevice::kMaxPending);
  EXPECT_EQ(seen.back(), changes % 2);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]);
}

TEST(PointerDevice, VersionChangesWithPositionAndVisibilityOnly) {
  PointerDevice pointer = ResetDevice();
  uint64_t version = pointer.version();
  pointer.HostMoved(pointer.x(), pointer.y());
  EXPECT_EQ(pointer.version(), version);
  pointer.Show();
  EXPECT_NE(pointer.version(), version);
  version = pointer.version();
  pointer.Show();  // already visible: no change
  EXPECT_EQ(pointer.version(), version);
  pointer.HostMoved(1, 1);
  EXPECT_NE(pointer.version(), version);
}

}  // namespace
}  // namespace px
