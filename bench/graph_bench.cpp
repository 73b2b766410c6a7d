// Drawing speed of the graphics interface on a 640 x 480, 16-colour screen:
// the editor's heaviest redraws and its screen saves and restores.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codecs/png_writer.h"
#include "screenkit/graph/graph.h"

namespace px {
namespace {

// Built once per benchmark, ahead of the timed loop. Member order matters: the machine's console
// is built on out and graph is built on machine, so out has to be declared first and graph last.
struct Vga {
  Vga() : machine(Adapter::kVga, std::make_unique<NullDisplay>(), Console(out)), graph(machine) {
    graph.RegisterBGIdriver(kVGA);
    int driver = kVGA;
    int mode = kVGAHi;
    graph.InitGraph(driver, mode, "");
    // Filled after InitGraph, because starting a graphics mode sets up the screen. Neighbours
    // along a row differ, 10 at (5, 5) and 11 at (6, 5), so the image and PNG benchmarks work on a
    // varied picture rather than a blank one.
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) machine.screen().Row(y)[x] = static_cast<uint8_t>((x + y) & 15);
    }
  }
  std::ostringstream out;
  Machine machine;
  Graph graph;
};

void FullScreenBar(benchmark::State& state) {
  Vga vga;
  int colour = 0;
  for (auto _ : state) {
    // The increment comes before the mask: passes use 1 to 15, then 0 on the sixteenth, so each
    // bar differs in colour from the one before it.
    vga.graph.SetFillStyle(SolidFill, ++colour & 15);
    vga.graph.Bar(0, 0, 639, 479);
  }
  benchmark::DoNotOptimize(vga.machine.screen().Get(5, 5));
}
BENCHMARK(FullScreenBar);

// RedrawCells of a 50 x 50 icon: for every cell a Bar over the cell's inside
// (7 x 5 pixel cells between grid lines), a preview pixel, the colour back.
void RedrawCells50x50(benchmark::State& state) {
  Vga vga;
  for (auto _ : state) {
    for (int r = 1; r <= 50; ++r) {
      for (int c = 1; c <= 50; ++c) {
        const int colour = (c * 3 + r) & 15;
        // The + 1 here and the - 2 in the Bar keep the fill off the grid lines. Cell (1, 1) covers
        // x 123 to 128 and y 6 to 9; column 129 stays untouched and the next cell starts at 130.
        const int x = 122 + (c - 1) * 7 + 1;
        const int y = 5 + (r - 1) * 5 + 1;
        vga.graph.SetFillStyle(SolidFill, colour);
        vga.graph.Bar(x, y, x + 7 - 2, y + 5 - 2);
        vga.graph.PutPixel(25 + c - 1, 13 + r - 1, colour);
        vga.graph.SetColor(15);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 2500);
}
BENCHMARK(RedrawCells50x50)->Unit(benchmark::kMicrosecond);

void GetImage51x51(benchmark::State& state) {
  Vga vga;
  // Both corners are inclusive, so 25 to 75 and 13 to 63 make 51 x 51 pixels. The buffer is sized
  // before the loop to keep its allocation out of the timing.
  std::vector<uint8_t> block(vga.graph.ImageSize(25, 13, 75, 63));
  for (auto _ : state) {
    vga.graph.GetImage(25, 13, 75, 63, block.data());
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(GetImage51x51);

void PutImage51x51(benchmark::State& state) {
  Vga vga;
  std::vector<uint8_t> block(vga.graph.ImageSize(25, 13, 75, 63));
  // PutImage receives no size, only the block, so GetImage must first fill it with the dimensions
  // as well as the pixels.
  vga.graph.GetImage(25, 13, 75, 63, block.data());
  for (auto _ : state) vga.graph.PutImage(100, 100, block.data(), CopyPut);
}
BENCHMARK(PutImage51x51);

// The whole screen in three strips of 160 rows (51,206 bytes each).
void GetImageWholeScreen(benchmark::State& state) {
  Vga vga;
  std::vector<std::vector<uint8_t>> strips(
      3, std::vector<uint8_t>(vga.graph.ImageSize(0, 0, 639, 159)));
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i)
      vga.graph.GetImage(0, i * 160, 639, i * 160 + 159, strips[i].data());
    benchmark::DoNotOptimize(strips[2].data());
  }
}
BENCHMARK(GetImageWholeScreen)->Unit(benchmark::kMicrosecond);

void PutImageWholeScreen(benchmark::State& state) {
  Vga vga;
  std::vector<std::vector<uint8_t>> strips(
      3, std::vector<uint8_t>(vga.graph.ImageSize(0, 0, 639, 159)));
  // Each strip goes back to the rows it came from, the last to 320 to 479, so the picture stays
  // the same from pass to pass.
  for (int i = 0; i < 3; ++i) vga.graph.GetImage(0, i * 160, 639, i * 160 + 159, strips[i].data());
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) vga.graph.PutImage(0, i * 160, strips[i].data(), CopyPut);
  }
}
BENCHMARK(PutImageWholeScreen)->Unit(benchmark::kMicrosecond);

void OutTextXY70(benchmark::State& state) {
  Vga vga;
  const std::string line("Help - This help screen              Fill - Fills grid with drawing c");
  for (auto _ : state) vga.graph.OutTextXY(20, 66, line);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(OutTextXY70);

// The pick list's drag outline: a dashed XOR rectangle drawn and undrawn.
void XorDashedRectangle(benchmark::State& state) {
  Vga vga;
  vga.graph.SetWriteMode(XORPut);
  vga.graph.SetLineStyle(DashedLn, 0, NormWidth);
  for (auto _ : state) {
    // XOR with the same dashes twice restores the pixels, so every pass starts from the same
    // screen.
    vga.graph.Rectangle(170, 190, 470, 290);
    vga.graph.Rectangle(170, 190, 470, 290);
  }
}
BENCHMARK(XorDashedRectangle);

void ScreenPng(benchmark::State& state) {
  Vga vga;
  for (auto _ : state) benchmark::DoNotOptimize(EncodeScreenPng(vga.machine.screen()));
}
BENCHMARK(ScreenPng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace px
