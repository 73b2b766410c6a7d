#include "platform/pc/pixel_rect.h"

#include <gtest/gtest.h>

namespace px {
namespace {

TEST(PixelRect, UnionHoldsBothAndAnEmptyOneAddsNothing) {
  struct Case {
    PixelRect a, b, want;
  };
  const Case cases[] = {
      {{0, 0, 2, 2}, {5, 6, 1, 1}, {0, 0, 6, 7}},
      {{5, 6, 1, 1}, {0, 0, 2, 2}, {0, 0, 6, 7}},
      {{-3, 2, 4, 4}, {0, 0, 1, 1}, {-3, 0, 4, 6}},
      {{1, 1, 8, 8}, {2, 2, 1, 1}, {1, 1, 8, 8}},
      {{}, {4, 4, 2, 2}, {4, 4, 2, 2}},
      {{4, 4, 2, 2}, {9, 9, 0, 5}, {4, 4, 2, 2}},
  };
  for (const Case& c : cases) {
    const PixelRect got = Union(c.a, c.b);
    EXPECT_EQ(got, c.want) << got.x << "," << got.y << " " << got.w << "x" << got.h;
  }
}

TEST(PixelRect, IntersectKeepsThePartInsideAndNothingOfARectangleOutside) {
  struct Case {
    PixelRect a, b, want;
  };
  const PixelRect screen{0, 0, 640, 480};
  const Case cases[] = {
      {{10, 20, 5, 6}, screen, {10, 20, 5, 6}},        // inside
      {{-4, -2, 10, 5}, screen, {0, 0, 6, 3}},         // over the top left corner
      {{636, 478, 16, 16}, screen, {636, 478, 4, 2}},  // over the bottom right corner
      {{640, 10, 3, 3}, screen, {}},                   // touching the right edge from outside
      {{10, -5, 3, 5}, screen, {}},                    // touching the top edge from outside
      {{639, 479, 1, 1}, screen, {639, 479, 1, 1}},    // the last pixel
      {{700, 500, 8, 8}, screen, {}},                  // far outside
      {{10, 10, 0, 4}, screen, {}},                    // empty
      {{2, 2, 6, 6}, {5, 0, 2, 20}, {5, 2, 2, 6}},     // two arbitrary ones
  };
  for (const Case& c : cases) {
    const PixelRect got = Intersect(c.a, c.b);
    EXPECT_EQ(got, c.want) << got.x << "," << got.y << " " << got.w << "x" << got.h;
  }
}

}  // namespace
}  // namespace px
