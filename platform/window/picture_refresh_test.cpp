#include "platform/window/picture_refresh.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace px {
namespace {

constexpr uint64_t kFrame = 16;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// A host as the window is one: every note that finds a picture ready makes
// and presents it.
struct Host {
  Host() {
    std::array<uint32_t, 16> palette{};
    palette[15] = 0xFFFFFF;
    screen.SetGraphicsMode(320, 200, palette, 16);
    screen.Touch();
  }
  // One poll or show at now_ms; returns whether it presented a picture.
  bool Note(uint64_t now_ms) {
    refresh.Note(screen, pointer, true);
    if (!refresh.Ready(now_ms)) return false;
    updated = refresh.UpdatePicture(screen, presenter);
    refresh.Presented(now_ms);
    presented.push_back(now_ms);
    return true;
  }
  void Draw(int x) {
    screen.Row(0)[x] = 15;
    screen.Touch({x, 0, 1, 1});
  }
  // How many of the first pixels of row 0 the picture shows drawn.
  int DrawnInPicture() const {
    int n = 0;
    while (n < presenter.width() && presenter.Row(0)[n] == kWhite) ++n;
    return n;
  }

  Screen screen;
  PointerDevice pointer;  // hidden
  Presenter presenter;
  PictureRefresh refresh{kFrame};
  std::vector<uint64_t> presented;
  bool updated = false;
};

// A program busy drawing, a pixel a millisecond, with a show after each:
// a picture a frame, each with everything drawn by then, and none between.
TEST(PictureRefreshTest, BusyProgramGetsOnePictureAFrameWithItsLatestScreen) {
  Host host;
  for (int t = 0; t < 200; ++t) {
    host.Draw(t);
    if (host.Note(static_cast<uint64_t>(t))) {
      EXPECT_TRUE(host.updated) << "at " << t;
      EXPECT_EQ(host.DrawnInPicture(), t + 1) << "the picture at " << t << " is behind";
    }
  }
  const std::vector<uint64_t> want{16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192};
  EXPECT_EQ(host.presented, want);
  EXPECT_EQ(host.presenter.Row(0)[199], kBlack) << "the last draws wait for the next frame";

  // The program stops drawing (it waits for a key): its last change comes at
  // the frame after the last picture, and then nothing more.
  EXPECT_EQ(host.refresh.WaitMs(200, 30), 8u);
  EXPECT_FALSE(host.Note(207));
  EXPECT_TRUE(host.Note(208));
  EXPECT_EQ(host.DrawnInPicture(), 200);
  EXPECT_EQ(host.refresh.WaitMs(209, 30), 30u) << "nothing waits";
  for (uint64_t t = 209; t < 400; ++t) EXPECT_FALSE(host.Note(t)) << "at " << t;
}

// The window needs its picture again with nothing changed: one present, at
// the frame's pace, without remaking the picture.
TEST(PictureRefreshTest, PresentNeededWithoutChangePresentsOnceUnchanged) {
  Host host;
  ASSERT_TRUE(host.Note(16));
  host.refresh.NeedPresent();
  EXPECT_TRUE(host.refresh.present_due());
  EXPECT_FALSE(host.Note(20));
  EXPECT_TRUE(host.Note(32));
  EXPECT_FALSE(host.updated);
  EXPECT_FALSE(host.refresh.present_due());
  EXPECT_FALSE(host.Note(100));
}

}  // namespace
}  // namespace px
