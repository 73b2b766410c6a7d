#include "platform/window/window_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace px {
namespace {

struct Size {
  int w, h;
};

// The screen sizes of the modes the adapters show.
const std::vector<Size> kModes = {{640, 480}, {640, 350}, {640, 200},
                                  {320, 200}, {720, 348}, {640, 400}};

TEST(WindowGeometry, FitPictureIsTheLargestCentred4By3Rectangle) {
  struct Case {
    Size window;
    PixelRect picture;
  };
  const std::vector<Case> cases = {
      {{640, 480}, {0, 0, 640, 480}},
      {{1000, 480}, {180, 0, 640, 480}},  // bars left and right
      {{800, 900}, {0, 150, 800, 600}},   // bars above and below
      {{1920, 1080}, {240, 0, 1440, 1080}},
      {{641, 481}, {0, 0, 641, 480}},  // 481 * 4 / 3 is 641.33: width wins
      {{1, 1}, {0, 0, 1, 1}},
      {{0, 0}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPicture(c.window.w, c.window.h), c.picture) << c.window.w << "x" << c.window.h;
  }
}

TEST(WindowGeometry, PlacePictureTakesTheLargestWholeMultipleThatFits) {
  struct Case {
    Size window;
    int screen_w;
    PixelRect picture;
  };
  const std::vector<Case> cases = {
      {{640, 480}, 640, {0, 0, 640, 480}},
      {{1920, 1080}, 640, {320, 60, 1280, 960}},  // not 2.25 times: twice, centred
      {{1001, 777}, 640, {180, 148, 640, 480}},
      {{1280, 959}, 640, {320, 239, 640, 480}},  // one row short of twice
      {{3840, 2160}, 640, {640, 120, 2560, 1920}},
      {{1920, 1080}, 320, {320, 60, 1280, 960}},  // 320 x 240 four and a half times: four
      {{1920, 1080}, 720, {240, 0, 1440, 1080}},
      // Smaller than one picture: shrunk to fit, as FitPicture.
      {{639, 480}, 640, {0, 0, 639, 479}},
      {{320, 240}, 640, {0, 0, 320, 240}},
      {{1920, 1080}, 0, {240, 0, 1440, 1080}},  // no mode yet
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlacePicture(c.window.w, c.window.h, c.screen_w), c.picture)
        << c.window.w << "x" << c.window.h << " for " << c.screen_w;
  }
}

// Once a whole multiple fits, every screen pixel of a square-pixel mode gets
// the same number of window pixels each way, and the clicks on it land on it.
TEST(WindowGeometry, AWholeMultipleGivesEveryScreenPixelTheSameSize) {
  const std::vector<Size> windows = {{1920, 1080}, {1001, 777}, {1366, 768}, {2000, 1500}};
  for (const Size& window : windows) {
    const PixelRect picture = PlacePicture(window.w, window.h, 640);
    const int factor = picture.w / 640;
    ASSERT_GE(factor, 1);
    ASSERT_EQ(picture.h, 480 * factor);
    for (int wx = picture.x; wx < picture.x + picture.w; ++wx) {
      ASSERT_EQ(WindowToScreen(wx, picture.y, picture, 640, 480).x, (wx - picture.x) / factor)
          << window.w << "x" << window.h;
    }
    for (int wy = picture.y; wy < picture.y + picture.h; ++wy) {
      ASSERT_EQ(WindowToScreen(picture.x, wy, picture, 640, 480).y, (wy - picture.y) / factor)
          << window.w << "x" << window.h;
    }
  }
}

TEST(WindowGeometry, FirstWindowIsTheLargestWholeMultipleThatFitsWithItsFrame) {
  const WindowFrame none;
  const WindowFrame titled{24, 1, 1, 1};  // a title bar and thin sides
  struct Case {
    int screen_w;
    PixelRect usable;
    WindowFrame frame;
    PixelRect window;
  };
  const std::vector<Case> cases = {
      // 960 x 720 would fit without the title bar: one times, centred.
      {640, {0, 0, 1280, 720}, titled, {320, 131, 640, 480}},
      {640, {0, 0, 1280, 720}, none, {320, 120, 640, 480}},
      {640, {0, 0, 1280, 1024}, titled, {320, 283, 640, 480}},
      {640, {0, 0, 1920, 1080}, titled, {320, 71, 1280, 960}},
      // A panel takes the bottom 40 rows of a 4K desktop.
      {640, {0, 0, 3840, 2120}, titled, {640, 111, 2560, 1920}},
      {640, {0, 0, 3840, 2160}, none, {640, 120, 2560, 1920}},  // 4.5 times is no whole multiple,
      // The usable area starts right of a side panel.
      {640, {64, 0, 1216, 1024}, titled, {352, 283, 640, 480}},
      // 320-wide modes have a picture of 320 x 240: twice is 640 x 480.
      {320, {0, 0, 1280, 720}, titled, {320, 131, 640, 480}},
      {720, {0, 0, 1920, 1080}, titled, {600, 281, 720, 540}},  // 720 x 540 once,
      // Smaller than one picture: one times, its frame at the corner.
      {640, {0, 0, 600, 400}, titled, {1, 24, 640, 480}},
      {640, {10, 20, 800, 480}, titled, {90, 44, 640, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstWindow(c.screen_w, c.usable, c.frame), c.window)
        << c.screen_w << " in " << c.usable.w << "x" << c.usable.h << "+" << c.usable.x << "+"
        << c.usable.y;
  }
}

TEST(WindowGeometry, PrescaleIsTheSmallestWholeFactorThatCoversThePicture) {
  struct Case {
    Size screen;
    PixelRect picture;
    Prescale factors;
  };
  const std::vector<Case> cases = {
      {{640, 480}, {0, 0, 640, 480}, {1, 1}},
      {{640, 200}, {0, 0, 640, 480}, {1, 3}},  // 200-line rows are tall
      {{640, 200}, {0, 0, 1280, 960}, {2, 5}},
      {{640, 350}, {0, 0, 1440, 1080}, {3, 4}},
      {{320, 200}, {0, 0, 320, 240}, {1, 2}},
      {{640, 480}, {0, 0, 320, 240}, {1, 1}},         // a small window shrinks
      {{640, 200}, {0, 0, 100000, 75000}, {12, 40}},  // capped at 8192 pixels
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrescaleFor(c.screen.w, c.screen.h, c.picture), c.factors)
        << c.screen.w << "x" << c.screen.h << " in " << c.picture.w << "x" << c.picture.h;
  }
}

TEST(WindowGeometry, EveryScreenPixelSurvivesTheRoundTrip) {
  const std::vector<Size> windows = {
      {640, 480}, {1280, 960}, {1000, 700}, {1920, 1080}, {725, 601}};
  for (const Size& window : windows) {
    const PixelRect picture = FitPicture(window.w, window.h);
    for (const Size& mode : kModes) {
      if (picture.w < mode.w || picture.h < mode.h) continue;
      for (int x = 0; x < mode.w; ++x) {
        const ScreenPoint at = ScreenToWindow(x, 0, picture, mode.w, mode.h);
        ASSERT_EQ(WindowToScreen(at.x, at.y, picture, mode.w, mode.h).x, x)
            << mode.w << "x" << mode.h << " in " << window.w << "x" << window.h;
      }
      for (int y = 0; y < mode.h; ++y) {
        const ScreenPoint at = ScreenToWindow(0, y, picture, mode.w, mode.h);
        ASSERT_EQ(WindowToScreen(at.x, at.y, picture, mode.w, mode.h).y, y)
            << mode.w << "x" << mode.h << " in " << window.w << "x" << window.h;
      }
    }
  }
}

TEST(WindowGeometry, WindowPixelsMapOntoTheWholeScreenInOrder) {
  // Every window pixel column of the picture maps to a screen column, never
  // going back and skipping none it can reach; a picture at least as large as
  // the screen reaches its first and last pixels at its edges.
  for (const Size& window : std::vector<Size>{{1280, 960}, {320, 240}, {900, 500}}) {
    const PixelRect picture = FitPicture(window.w, window.h);
    for (const Size& mode : kModes) {
      int last = 0;
      for (int wx = picture.x; wx < picture.x + picture.w; ++wx) {
        const int x = WindowToScreen(wx, picture.y, picture, mode.w, mode.h).x;
        ASSERT_GE(x, last);
        ASSERT_LE(x - last, (mode.w + picture.w - 1) / picture.w);
        last = x;
      }
      if (picture.w < mode.w || picture.h < mode.h) continue;
      EXPECT_EQ(WindowToScreen(picture.x, picture.y, picture, mode.w, mode.h), (ScreenPoint{0, 0}));
      EXPECT_EQ(WindowToScreen(picture.x + picture.w - 1, picture.y + picture.h - 1, picture,
                               mode.w, mode.h),
                (ScreenPoint{mode.w - 1, mode.h - 1}));
    }
  }
}

TEST(WindowGeometry, PositionsOutsideThePictureAreClampedToItsEdge) {
  const PixelRect picture = FitPicture(1000, 480);  // {180, 0, 640, 480}
  struct Case {
    int wx, wy;
    ScreenPoint expect;
  };
  const std::vector<Case> cases = {
      {0, 0, {0, 0}},          // on the left bar
      {999, 479, {639, 199}},  // on the right bar
      {-50, -50, {0, 0}},      // outside the window altogether
      {5000, 5000, {639, 199}}, {180 + 320, 240, {320, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowToScreen(c.wx, c.wy, picture, 640, 200), c.expect) << c.wx << "," << c.wy;
  }
  // Screen positions out of range are clamped before they are mapped back.
  EXPECT_EQ(ScreenToWindow(-5, 900, picture, 640, 200), ScreenToWindow(0, 199, picture, 640, 200));
}

}  // namespace
}  // namespace px
