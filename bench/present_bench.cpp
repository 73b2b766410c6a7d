// Turning the 640 x 480 screen into the window's picture: the palette
// expansion of a changed screen, the pointer alone moving over it, and the
// scaling onto the window, of the pointer's places and of the whole.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/window/presenter.h"
#include "platform/window/private/picture_scaler.h"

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

namespace px {
namespace {

// The window's part of one pointer move on a 3840 x 2160 window (the picture
// 2880 x 2160, four and a half times the screen): the two 16 x 16 places
// scaled, against the whole picture.
void BM_ScalePointerPlaces4K(benchmark::State& state) {
  Screen screen = Pattern();
  Presenter presenter;
  presenter.Update(screen, {0, 0, true});
  std::vector<uint32_t> window(size_t{3840} * 2160);
  const PixelRect picture = FitPicture(3840, 2160);
  const PictureSource source{presenter.pixels().data(), 640, 480};
  int i = 0;
  for (auto _ : state) {
    ++i;
    presenter.Update(screen, {(i * 7) % 620, (i * 3) % 460, true});
    for (const PixelRect& dirty : presenter.dirty_rects()) {
      ScalePicture(source, picture, WindowAreaOf(dirty, picture, 640, 480), window.data(), 3840);
    }
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_ScalePointerPlaces4K);

void BM_ScaleWholePicture(benchmark::State& state) {
  Screen screen = Pattern();
  Presenter presenter;
  presenter.Update(screen, {0, 0, false});
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  std::vector<uint32_t> window(static_cast<size_t>(w) * h);
  const PixelRect picture = FitPicture(w, h);
  const PictureSource source{presenter.pixels().data(), 640, 480};
  for (auto _ : state) {
    ScalePicture(source, picture, picture, window.data(), w);
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_ScaleWholePicture)->Args({1280, 960})->Args({3840, 2160})->Args({1024, 768});

}  // namespace
}  // namespace px
