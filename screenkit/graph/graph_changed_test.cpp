// What each drawing call reports changed on the screen (Screen::TakeChanged,
// from which the window redraws only those areas): every pixel it changed,
// and not much more.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "screenkit/graph/graph_test_support.h"

namespace px {
namespace {

// The right and bottom bounds are exclusive: an area at (5, 7) of size 1 x 1 holds only the pixel
// (5, 7).
bool Inside(const std::vector<PixelRect>& rects, int x, int y) {
  return std::ranges::any_of(rects, [&](const PixelRect& r) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  });
}

// Each case draws on a fresh, painted screen that is compared with a copy taken before. The
// reported areas must hold every changed pixel and stay within the case's limit, and at least one
// pixel must change, so a call that draws nothing cannot pass.
TEST(GraphChanged, EveryChangedPixelLiesInTheReportedAreas) {
  struct Case {
    std::string name;
    std::function<void(Graph&)> draw;
    int most;  // the most pixels the areas may cover
  };
  std::vector<uint8_t> block;
  const std::vector<Case> cases = {
      {"PutPixel", [](Graph& g) { g.PutPixel(5, 7, 9); }, 1},
      {"Line", [](Graph& g) { g.Line(630, 2, 100, 300); }, 531 * 299},
      {"thick Line in a view port",
       [](Graph& g) {
         // Rows 10 to 150 are 141, and the thick line's margin adds one at each end, giving the
         // 143 in the limit.
         g.SetViewPort(200, 100, 400, 300, true);
         g.SetLineStyle(SolidLn, 0, ThickWidth);
         g.Line(10, 10, 10, 150);
       },
       3 * 143},
      {"XOR Rectangle",
       [](Graph& g) {
         g.SetWriteMode(XORPut);
         g.Rectangle(20, 30, 60, 90);
       },
       4 * 41 * 61},
      {"Bar", [](Graph& g) { g.Bar(300, 200, 340, 230); }, 41 * 31},
      {"Bar3D", [](Graph& g) { g.Bar3D(100, 100, 150, 140, 10, true); }, 2 * 61 * 51},
      {"OutTextXY", [](Graph& g) { g.OutTextXY(8, 400, "X: 17"); }, 40 * 8},
      {"XOR PutImage",
       [&](Graph& g) {
         block.resize(g.ImageSize(0, 0, 30, 25));
         g.GetImage(0, 0, 30, 25, block.data());
         g.PutImage(500, 450, block.data(), XORPut);  // cut at the bottom edge
       },
       31 * 26},
      {"ClearViewPort",
       [](Graph& g) {
         g.SetViewPort(10, 20, 110, 70, true);
         g.ClearViewPort();
       },
       101 * 51},
  };
  for (const Case& c : cases) {
    testing::GraphBench bench;
    bench.Start(kVGA, kVGAHi);
    ASSERT_TRUE(bench.started);
    bench.graph.SetColor(14);
    // The background uses colours 1 to 7, never 0 or 14, so both clearing and drawing in colour 14
    // change every pixel they reach.
    bench.Paint([](int x, int y) { return (x * 3 + y) % 7 + 1; });
    // The changes reported for the painting are taken and dropped before the copy is made, so that
    // the later call returns only what the case itself reports.
    Screen& screen = bench.machine.screen();
    (void)screen.TakeChanged();
    const std::vector<uint8_t> before = screen.pixels();
    c.draw(bench.graph);
    const std::vector<PixelRect> changed = screen.TakeChanged();
    // Areas that overlap are counted twice, so the limit also catches the same pixels being
    // reported repeatedly.
    int covered = 0;
    for (const PixelRect& r : changed) covered += r.w * r.h;
    EXPECT_LE(covered, c.most) << c.name;
    int differ = 0;
    for (int y = 0; y < screen.height(); ++y) {
      for (int x = 0; x < screen.width(); ++x) {
        if (screen.Get(x, y) == before[static_cast<size_t>(y) * screen.width() + x]) continue;
        ++differ;
        ASSERT_TRUE(Inside(changed, x, y)) << c.name << ": pixel " << x << "," << y;
      }
    }
    EXPECT_GT(differ, 0) << c.name;
  }
}

}  // namespace
}  // namespace px
