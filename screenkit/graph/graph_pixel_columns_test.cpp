// PutPixelColumns against the same block drawn a PutPixel at a time, on every
// adapter in every mode it shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "screenkit/graph/graph.h"
#include "screenkit/graph/graph_test_support.h"

namespace px {
namespace {

using testing::AllModes;
using testing::Describe;
using testing::GraphBench;

constexpr Adapter kAdapters[] = {Adapter::kCga,    Adapter::kMcga,    Adapter::kEga,
                                 Adapter::kEga64,  Adapter::kEgaMono, Adapter::kHerc,
                                 Adapter::kAtt400, Adapter::kVga,     Adapter::kPc3270};

struct BlockCase {
  const char* what;
  ViewPortType viewport;  // x1 of -1: the whole screen
  int x, y, width, height;
  bool from_far_edge = false;  // x and y counted back from the screen's width and height
};

// The colours' column step: more than the tallest block, as in an ICS grid.
constexpr int kStep = 50;

const BlockCase kCases[] = {
    {"inside", {-1, 0, 0, 0, true}, 10, 20, 30, 25},
    {"one pixel", {-1, 0, 0, 0, true}, 0, 0, 1, 1},
    {"widest icon", {-1, 0, 0, 0, true}, 100, 50, 50, 50},
    {"cut at the screen's right and bottom", {-1, 0, 0, 0, true}, -8, -6, 30, 25, true},
    {"cut at the screen's left and top", {-1, 0, 0, 0, true}, -10, -12, 30, 25},
    {"cut by the viewport", {20, 30, 40, 45, true}, -5, -4, 40, 30},
    {"viewport without clipping", {20, 30, 40, 45, false}, -5, -4, 40, 30},
    {"past the viewport's corner", {20, 30, 40, 45, true}, 21, 16, 10, 10},
    {"off the screen", {-1, 0, 0, 0, true}, 5000, 5000, 30, 25},
    {"saturating coordinates", {-1, 0, 0, 0, true}, 32760, -32770, 30, 25},
    {"far beyond 16 bits",
     {-1, 0, 0, 0, true},
     std::numeric_limits<int>::max() - 40,
     std::numeric_limits<int>::min() + 3,
     30,
     25},
    {"no width", {-1, 0, 0, 0, true}, 10, 10, 0, 25},
    {"negative height", {-1, 0, 0, 0, true}, 10, 10, 30, -3},
};

// The busy background back (copied, as painting it each time is slow) and the
// case's viewport (the whole screen when none).
void Prepare(GraphBench& bench, const ModeInfo& info, const std::vector<uint8_t>& background,
             const BlockCase& c) {
  Screen& screen = bench.machine.screen();
  std::memcpy(screen.Row(0), background.data(), background.size());
  screen.Touch();
  if (c.viewport.x1 >= 0) {
    bench.graph.SetViewPort(c.viewport.x1, c.viewport.y1, c.viewport.x2, c.viewport.y2,
                            c.viewport.clip);
  } else {
    bench.graph.SetViewPort(0, 0, info.width - 1, info.height - 1, true);
  }
}

TEST(PutPixelColumns, DrawsWhatPutPixelDrawsOnEveryAdapterAndMode) {
  // Colour numbers above 15 too: both must cut them to the mode's bits.
  std::vector<uint8_t> colours(static_cast<size_t>(kStep) * kStep);
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint8_t>(i * 7 + i / 13);

  int drawn = 0;
  for (Adapter adapter : kAdapters) {
    for (const ModeInfo* info : AllModes()) {
      if (!AdapterShows(adapter, info->driver, info->mode)) continue;
      SCOPED_TRACE(std::string(AdapterName(adapter)) + ", " + Describe(*info));
      GraphBench by_pixel(adapter);
      GraphBench by_block(adapter);
      by_pixel.Start(info->driver, info->mode);
      by_block.Start(info->driver, info->mode);
      ASSERT_TRUE(by_pixel.started && by_block.started);
      by_pixel.Paint([&](int x, int y) { return (x * 5 + y * 3) % info->colors; });
      const std::vector<uint8_t> background = by_pixel.machine.screen().pixels();
      for (const BlockCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const int x = c.from_far_edge ? info->width + c.x : c.x;
        const int y = c.from_far_edge ? info->height + c.y : c.y;
        Prepare(by_pixel, *info, background, c);
        for (int i = 0; i < c.width; ++i) {
          for (int j = 0; j < c.height; ++j) {
            by_pixel.graph.PutPixel(
                x + i, y + j, colours[(static_cast<size_t>(i) * kStep) + static_cast<size_t>(j)]);
          }
        }
        Prepare(by_block, *info, background, c);
        by_block.graph.PutPixelColumns(x, y, c.width, c.height, colours.data(), kStep);
        ASSERT_EQ(by_block.machine.screen().pixels(), by_pixel.machine.screen().pixels());
        ++drawn;
      }
    }
  }
  EXPECT_GT(drawn, 27 * 13);
}

TEST(PutPixelColumns, ReportsTheDrawnAreaAsChanged) {
  GraphBench bench;
  bench.Start(kVGA, kVGAHi);
  ASSERT_TRUE(bench.started);
  bench.machine.screen().TakeChanged();
  const std::vector<uint8_t> colours(kStep * kStep, 9);
  bench.graph.PutPixelColumns(630, 470, 30, 25, colours.data(), kStep);  // cut at the corner
  const std::vector<PixelRect> changed = bench.machine.screen().TakeChanged();
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].x, 630);
  EXPECT_EQ(changed[0].y, 470);
  EXPECT_EQ(changed[0].w, 10);
  EXPECT_EQ(changed[0].h, 10);
}

}  // namespace
}  // namespace px
