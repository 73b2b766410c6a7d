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

}  // namespace
}  // namespace px
