#include "platform/pc/screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace px {
namespace {

TEST(Screen, GraphicsModeStartsClearAndTextModeHasNoPixels) {
  Screen screen;
  EXPECT_FALSE(screen.graphics());
  const std::array<uint32_t, 16> palette = {0x000000, 0xFFFFFF};
  screen.SetGraphicsMode(4, 3, palette);
  EXPECT_TRUE(screen.graphics());
  EXPECT_EQ(screen.pixels(), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(screen.palette(), palette);
  screen.Set(3, 2, 1);
  EXPECT_EQ(screen.Row(2)[3], 1);

  screen.SetGraphicsMode(4, 3, palette);  // a new mode starts clear again
  EXPECT_EQ(screen.Get(3, 2), 0);
  screen.SetTextMode();
  EXPECT_FALSE(screen.graphics());
  EXPECT_EQ(screen.width(), 0);
  EXPECT_TRUE(screen.pixels().empty());
}

TEST(Screen, VersionMovesOnEveryChange) {
  Screen screen;
  uint64_t seen = screen.version();
  auto changed = [&] {
    const bool moved = screen.version() != seen;
    seen = screen.version();
    return moved;
  };
  screen.SetGraphicsMode(2, 2, {});
  EXPECT_TRUE(changed());
  screen.Set(0, 0, 1);
  EXPECT_TRUE(changed());
  screen.Row(1)[1] = 1;
  EXPECT_FALSE(changed());
  screen.Touch();
  EXPECT_TRUE(changed());
  screen.SetTextMode();
  EXPECT_TRUE(changed());
}

// The changed areas a display redraws: a few rectangles covering every pixel
// touched since they were last taken, however many areas were touched.
TEST(Screen, ChangedAreasCoverEveryTouchedPixelInAFewRectangles) {
  Screen screen;
  screen.SetGraphicsMode(640, 480, {});
  EXPECT_EQ(screen.TakeChanged(), (std::vector<PixelRect>{{0, 0, 640, 480}}));
  EXPECT_TRUE(screen.TakeChanged().empty());

  std::vector<PixelRect> touched;
  for (int i = 0; i < 20; ++i) touched.push_back({(i * 173) % 620, (i * 97) % 460, 3, 2});
  for (const PixelRect& r : touched) screen.Touch(r);
  screen.Set(639, 479, 1);
  touched.push_back({639, 479, 1, 1});
  screen.Touch({-50, -50, 10, 10});  // off the screen: nothing
  const std::vector<PixelRect> changed = screen.TakeChanged();
  EXPECT_LE(changed.size(), Screen::kMaxChanged);
  for (const PixelRect& r : touched) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        bool inside = false;
        for (const PixelRect& c : changed) {
          inside = inside || (x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h);
        }
        ASSERT_TRUE(inside) << x << "," << y;
      }
    }
  }
  for (const PixelRect& c : changed) {
    EXPECT_GE(c.x, 0);
    EXPECT_GE(c.y, 0);
    EXPECT_LE(c.x + c.w, 640);
    EXPECT_LE(c.y + c.h, 480);
  }
  // Neighbours merge: a line of pixels is one rectangle.
  for (int x = 100; x < 200; ++x) screen.Set(x, 7, 2);
  EXPECT_EQ(screen.TakeChanged(), (std::vector<PixelRect>{{100, 7, 100, 1}}));
  screen.SetTextMode();
  EXPECT_TRUE(screen.TakeChanged().empty());
}

// A pixel inside an area already reported is reported again once the areas
// have been taken, and after a mode change the whole screen is.
TEST(Screen, PixelsSetAgainAfterTheAreasWereTakenAreReportedAgain) {
  Screen screen;
  screen.SetGraphicsMode(64, 48, {});
  screen.Set(5, 6, 1);
  EXPECT_EQ(screen.TakeChanged(), (std::vector<PixelRect>{{0, 0, 64, 48}}));
  screen.Set(5, 6, 2);
  EXPECT_EQ(screen.TakeChanged(), (std::vector<PixelRect>{{5, 6, 1, 1}}));
  screen.Touch({10, 10, 20, 20});
  screen.Set(12, 12, 1);
  screen.Touch({11, 11, 2, 2});
  EXPECT_EQ(screen.TakeChanged(), (std::vector<PixelRect>{{10, 10, 20, 20}}));
  screen.Set(12, 12, 2);
  screen.Set(40, 40, 2);
  EXPECT_EQ(screen.TakeChanged(), (std::vector<PixelRect>{{12, 12, 1, 1}, {40, 40, 1, 1}}));
  screen.Touch({0, 0, 64, 48});
  screen.SetTextMode();
  screen.SetGraphicsMode(32, 16, {});
  screen.Set(1, 1, 1);
  EXPECT_EQ(screen.TakeChanged(), (std::vector<PixelRect>{{0, 0, 32, 16}}));
  screen.Set(1, 1, 1);
  EXPECT_EQ(screen.TakeChanged(), (std::vector<PixelRect>{{1, 1, 1, 1}}));
}

}  // namespace
}  // namespace px
