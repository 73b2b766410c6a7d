/*
 * Compares the block computed straight from the cells with one drawn and captured through Graph,
 * for nine adapters and four sizes.
 */
#include "iconfile/icn_image.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/pc/display.h"
#include "platform/pc/machine.h"
#include "screenkit/graph/graph.h"

namespace px {
namespace {

// The block drawn and captured on the emulated machine, as reglyph makes it:
// a cleared 51 x 51 square at the centre, the cells put, GetImage.
std::vector<uint8_t> Captured(Adapter adapter, const Icon& icon) {
  std::ostringstream console;
  Machine machine(adapter, std::make_unique<NullDisplay>(), Console(console));
  Graph graph(machine);
  int driver = 0;
  int mode = 0;
  for (int linked : {kCGA, kEGA, kHercMono, kATT400, kPC3270}) graph.RegisterBGIdriver(linked);
  graph.DetectGraph(driver, mode);
  graph.InitGraph(driver, mode, "");
  const int x = graph.GetMaxX() / 2;
  const int y = graph.GetMaxY() / 2;
  graph.SetFillStyle(SolidFill, 0);
  graph.Bar(x, y, x + kGridCells, y + kGridCells);
  for (int c = 1; c <= icon.width(); ++c) {
    for (int r = 1; r <= icon.height(); ++r) graph.PutPixel(x + c - 1, y + r - 1, icon.cell(c, r));
  }
  // GetImage's corners are inclusive, so x to x + width spans width + 1 pixels and takes in the
  // blank column.
  std::vector<uint8_t> block(graph.ImageSize(x, y, x + icon.width(), y + icon.height()));
  graph.GetImage(x, y, x + icon.width(), y + icon.height(), block.data());
  return block;
}

TEST(IcnImageOfIcon, IsTheBlockTheGraphicsLayerCapturesOnEveryAdapter) {
  CellArray cells{};
  // The i / 50 term moves the pattern on by one more at each column: cell 50 gets (350 + 1) % 16 =
  // 15. Colours up to 15 make the cut to fewer colours matter.
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<uint8_t>((i * 7 + i / 50) % 16);
  Icon icon;
  icon.set_cells(cells);
  const Adapter adapters[] = {Adapter::kCga,    Adapter::kMcga,    Adapter::kEga,
                              Adapter::kEga64,  Adapter::kEgaMono, Adapter::kHerc,
                              Adapter::kAtt400, Adapter::kVga,     Adapter::kPc3270};
  // The captured widths are 3, 10 and 51 pixels, none of which fills whole bytes at one bit per
  // pixel, so row padding is tested too.
  const std::pair<int, int> sizes[] = {{2, 2}, {9, 3}, {50, 49}, {50, 50}};
  for (Adapter adapter : adapters) {
    const DetectedMode best = DetectAdapter(adapter);
    const ModeInfo& mode = *FindMode(best.driver, best.mode);
    for (const auto& [width, height] : sizes) {
      // Only the size changes here; the cells stay, so one pattern serves all four sizes.
      icon.set_size(width, height);
      EXPECT_EQ(IcnImageOfIcon(mode, icon), Captured(adapter, icon))
          << AdapterName(adapter) << " " << width << " x " << height;
    }
  }
}

}  // namespace
}  // namespace px
