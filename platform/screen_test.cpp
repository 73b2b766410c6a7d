/*
 * Checks that mode switches reset the pixels and that version() moves with each change, including
 * the one case where the writer has to report the change itself.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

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
  // Compares with the version at the previous call and then remembers the current one, so each
  // check covers only the step just before it.
  auto changed = [&] {
    const bool moved = screen.version() != seen;
    seen = screen.version();
    return moved;
  };
  screen.SetGraphicsMode(2, 2, {});
  EXPECT_TRUE(changed());
  screen.Set(0, 0, 1);
  EXPECT_TRUE(changed());
  // Row() hands out a bare pointer, so this write goes unnoticed until Touch().
  screen.Row(1)[1] = 1;
  EXPECT_FALSE(changed());
  screen.Touch();
  EXPECT_TRUE(changed());
  screen.SetTextMode();
  EXPECT_TRUE(changed());
}

}  // namespace
}  // namespace px
