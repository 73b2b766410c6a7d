// Turning the 640 x 480 screen into the window's picture: the palette
// expansion of a changed screen, and the pointer alone moving over it.
#include <benchmark/benchmark.h>

#include "platform/presenter.h"

namespace px {
namespace {

constexpr std::array<uint32_t, 16> kEga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

Screen Pattern() {
  Screen screen;
  screen.SetGraphicsMode(640, 480, kEga);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) screen.Row(y)[x] = static_cast<uint8_t>((x / 7 + y / 5) & 15);
  }
  screen.Touch();
  return screen;
}

// A whole frame: one pixel changed, so the screen is expanded again and the
// pointer drawn over it.
void BM_PresentChangedScreen(benchmark::State& state) {
  Screen screen = Pattern();
  Presenter presenter;
  int i = 0;
  for (auto _ : state) {
    screen.Set(i % 640, 100, static_cast<uint8_t>(i & 15));
    ++i;
    benchmark::DoNotOptimize(presenter.Update(screen, {300 + (i & 31), 200, true}));
    benchmark::DoNotOptimize(presenter.pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_PresentChangedScreen);

// The pointer moving over an unchanged screen: only the pixels under its old
// and new places.
void BM_PresentPointerMove(benchmark::State& state) {
  Screen screen = Pattern();
  Presenter presenter;
  presenter.Update(screen, {0, 0, true});
  int i = 0;
  for (auto _ : state) {
    ++i;
    benchmark::DoNotOptimize(presenter.Update(screen, {(i * 7) % 620, (i * 3) % 460, true}));
  }
}
BENCHMARK(BM_PresentPointerMove);

}  // namespace
}  // namespace px
