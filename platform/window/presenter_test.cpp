#include "platform/window/presenter.h"

#include <gtest/gtest.h>

#include <vector>

namespace px {
namespace {

constexpr std::array<uint32_t, 16> kEga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr std::array<uint32_t, 16> kMono = {0x000000, 0xFFFFFF};
constexpr std::array<uint32_t, 16> kCga1 = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

uint32_t At(const Presenter& presenter, int x, int y) { return presenter.Row(y)[x]; }

Screen Filled(int w, int h, const std::array<uint32_t, 16>& palette, uint8_t colour,
              int colors = 16) {
  Screen screen;
  screen.SetGraphicsMode(w, h, palette, colors);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) screen.Row(y)[x] = colour;
  }
  screen.Touch();
  return screen;
}

TEST(Presenter, ExpandsEveryColourNumberThroughThePalette) {
  Screen screen;
  screen.SetGraphicsMode(640, 480, kEga);
  for (int c = 0; c < 16; ++c) screen.Set(c * 10, 7, static_cast<uint8_t>(c));
  Presenter presenter;
  ASSERT_TRUE(presenter.Update(screen, {}));
  EXPECT_EQ(presenter.width(), 640);
  EXPECT_EQ(presenter.height(), 480);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(At(presenter, c * 10, 7), 0xFF000000 | kEga[c]) << c;
  EXPECT_EQ(At(presenter, 639, 479), kBlack);
  EXPECT_EQ(presenter.dirty(), (PixelRect{0, 0, 640, 480}));
}

// The default arrow over a screen of colour 2, read back as characters:
// '.' untouched, 'B' black (colour 0), 'W' white (colour 0 XOR 15).
std::vector<std::string> ArrowOver(uint8_t colour) {
  Screen screen = Filled(64, 48, kEga, colour);
  Presenter presenter;
  presenter.Update(screen, {10, 20, true});
  std::vector<std::string> rows;
  for (int y = 20; y < 20 + 16; ++y) {
    std::string row;
    for (int x = 10; x < 10 + 12; ++x) {
      const uint32_t pixel = At(presenter, x, y);
      row += pixel == kBlack                        ? 'B'
             : pixel == kWhite                      ? 'W'
             : pixel == (0xFF000000 | kEga[colour]) ? '.'
                                                    : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(Presenter, DrawsTheDefaultArrowWithItsMasks) {
  const std::vector<std::string> expect = {
      "BB..........", "BWB.........", "BWWB........", "BWWWB.......",
      "BWWWWB......", "BWWWWWB.....", "BWWWWWWB....", "BWWWWWWWB...",
      "BWWWWWWWWB..", "BWWWWWBBBBB.", "BWWBWWB.....", "BWBBBWWB....",
      "BB..BWWB....", ".....BWWB...", ".....BWWB...", "......BB....",
  };
  EXPECT_EQ(ArrowOver(2), expect);
}

TEST(Presenter, DrawsThePointerOnlyWhenVisibleAndNeverIntoTheScreen) {
  Screen screen = Filled(320, 200, kCga1, 1, 4);
  // A copy, not a reference: the screen's own pixels must stay as they are.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const std::vector<uint8_t> before = screen.pixels();
  const uint64_t version = screen.version();
  Presenter presenter;
  presenter.Update(screen, {100, 50, false});
  EXPECT_EQ(At(presenter, 100, 50), 0xFF55FFFF);

  ASSERT_TRUE(presenter.Update(screen, {100, 50, true}));
  EXPECT_EQ(At(presenter, 100, 50), kBlack);  // outline
  EXPECT_EQ(At(presenter, 101, 52), kWhite);  // fill: colour 0 XOR 3
  EXPECT_EQ(presenter.dirty(), (PixelRect{100, 50, 16, 16}));
  EXPECT_EQ(screen.pixels(), before);
  EXPECT_EQ(screen.version(), version);

  ASSERT_TRUE(presenter.Update(screen, {100, 50, false}));
  EXPECT_EQ(At(presenter, 100, 50), 0xFF55FFFF);
  EXPECT_EQ(At(presenter, 101, 52), 0xFF55FFFF);
}

TEST(Presenter, AMovedPointerRestoresWhatItCovered) {
  Screen screen = Filled(640, 480, kEga, 4);
  Presenter presenter;
  presenter.Update(screen, {10, 10, true});
  ASSERT_TRUE(presenter.Update(screen, {30, 12, true}));
  EXPECT_EQ(presenter.dirty(), (PixelRect{10, 10, 36, 18}));
  EXPECT_EQ(At(presenter, 10, 10), 0xFF000000 | kEga[4]);
  EXPECT_EQ(At(presenter, 30, 12), kBlack);
  // The whole picture is the screen again once the pointer is hidden.
  presenter.Update(screen, {30, 12, false});
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(At(presenter, x, y), 0xFF000000 | kEga[4]);
  }
}

TEST(Presenter, ReportsNoChangeWhenNothingChanged) {
  Screen screen = Filled(640, 350, kEga, 1);
  Presenter presenter;
  ASSERT_TRUE(presenter.Update(screen, {5, 5, true}));
  EXPECT_FALSE(presenter.Update(screen, {5, 5, true}));
  // A hidden pointer that moves changes nothing either.
  presenter.Update(screen, {5, 5, false});
  EXPECT_FALSE(presenter.Update(screen, {50, 50, false}));
  screen.Set(0, 0, 3);
  ASSERT_TRUE(presenter.Update(screen, {50, 50, false}));
  EXPECT_EQ(At(presenter, 0, 0), 0xFF000000 | kEga[3]);
}

TEST(Presenter, ClipsThePointerAtTheScreenEdge) {
  Screen screen = Filled(640, 200, kMono, 0, 2);
  Presenter presenter;
  ASSERT_TRUE(presenter.Update(screen, {639, 199, true}));
  EXPECT_EQ(At(presenter, 639, 199), kBlack);
  ASSERT_TRUE(presenter.Update(screen, {635, 190, true}));
  EXPECT_EQ(presenter.dirty(), (PixelRect{635, 190, 5, 10}));
  EXPECT_EQ(At(presenter, 636, 192), kWhite);  // colour 0 XOR 1
}

TEST(Presenter, TheTextScreenShowsBlackAtTheLastSize) {
  Screen screen = Filled(640, 350, kEga, 15);
  Presenter presenter;
  presenter.Update(screen, {1, 1, true});
  screen.SetTextMode();
  ASSERT_TRUE(presenter.Update(screen, {1, 1, true}));
  EXPECT_EQ(presenter.width(), 640);
  EXPECT_EQ(presenter.height(), 350);
  for (uint32_t pixel : presenter.pixels()) ASSERT_EQ(pixel, kBlack);
}

// The arrow's fill is colour 0 XOR the mode's highest colour number, which
// comes with the screen's colour count whatever its palette holds.
TEST(Presenter, ThePointersXorValueIsTheModesHighestColour) {
  struct Case {
    std::array<uint32_t, 16> palette;
    int colors;
    uint32_t fill;
  };
  const std::vector<Case> cases = {
      {kEga, 16, kWhite},
      {kCga1, 4, kWhite},
      {kMono, 2, kWhite},
      {kEga, 4, 0xFF000000 | kEga[3]},
      {kEga, 2, 0xFF000000 | kEga[1]},
      {kCga1, 16, kBlack},  // colour 15 has no entry in a 4-colour palette
  };
  for (const Case& c : cases) {
    Screen screen = Filled(64, 48, c.palette, 0, c.colors);
    Presenter presenter;
    presenter.Update(screen, {10, 10, true});
    EXPECT_EQ(At(presenter, 11, 12), c.fill) << c.colors << " colours";
  }
}

// Only the areas the screen reports changed are expanded again, so a change
// outside them stays unseen; together with the pointer's old and new places
// they are the dirty rectangles.
TEST(Presenter, ExpandsOnlyTheChangedAreasAndThePointersPlaces) {
  Screen screen = Filled(640, 480, kEga, 0);
  Presenter presenter;
  presenter.Update(screen, {300, 300, true}, screen.TakeChanged());
  screen.Row(10)[10] = 14;  // written without Touch: not reported
  screen.Set(100, 50, 12);
  screen.Touch({200, 60, 8, 8});
  const std::vector<PixelRect> changed = screen.TakeChanged();
  ASSERT_TRUE(presenter.Update(screen, {320, 300, true}, changed));
  EXPECT_EQ(At(presenter, 100, 50), 0xFF000000 | kEga[12]);
  EXPECT_EQ(At(presenter, 10, 10), kBlack);
  const std::vector<PixelRect> expect = {
      {100, 50, 1, 1}, {200, 60, 8, 8}, {300, 300, 16, 16}, {320, 300, 16, 16}};
  EXPECT_EQ(presenter.dirty_rects(), expect);
  // Nothing changed and the pointer still: no work.
  EXPECT_FALSE(presenter.Update(screen, {320, 300, true}, screen.TakeChanged()));
  EXPECT_TRUE(presenter.dirty_rects().empty());
}

}  // namespace
}  // namespace px
