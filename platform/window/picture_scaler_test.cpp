/*
 * Draws small pictures with ScalePicture into plain memory and compares the result pixel by pixel.
 * One test works out the wanted pixel by integer division, one looks for drift in a flat colour,
 * and one measures a partial drawing against a full one, which ties WindowAreaOf to ScalePicture.
 */
#include "platform/window/private/picture_scaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace px {
namespace {

struct Picture {
  int width, height;
  std::vector<uint32_t> pixels;
  PictureSource source() const { return {pixels.data(), width, height}; }
};

// A screen picture with every pixel different.
Picture Pattern(int w, int h) {
  // Both multipliers are odd, so red tells the columns apart and green the rows up to 256 of each.
  // Pixel (2, 1) gets red 74, green 53 and blue 33.
  Picture p{w, h, {}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      p.pixels.push_back(0xFF000000u | static_cast<uint32_t>(x * 37 % 256) << 16 |
                         static_cast<uint32_t>(y * 53 % 256) << 8 | ((x + y) * 11 % 256));
    }
  }
  return p;
}

std::vector<uint32_t> Window(int w, int h) { return std::vector<uint32_t>(size_t(w) * h, 0); }

TEST(PictureScaler, AWholeMultipleRepeatsEachPixel) {
  const Picture screen = Pattern(4, 3);
  std::vector<uint32_t> window = Window(14, 10);
  const PixelRect picture{1, 2, 12, 6};  // three times wide, twice high
  ScalePicture(screen.source(), picture, {0, 0, 14, 10}, window.data(), 14);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 14; ++x) {
      const bool inside = x >= 1 && x < 13 && y >= 2 && y < 8;
      // Window pixel (7, 5) gives row (5 - 2) / 2 = 1 and column (7 - 1) / 3 = 2, so index 6. The
      // target covers the whole window, so the zeros outside show that drawing is clipped to the
      // picture.
      const uint32_t want = inside ? screen.pixels[(y - 2) / 2 * 4 + (x - 1) / 3] : 0;
      ASSERT_EQ(window[y * 14 + x], want) << x << "," << y;
    }
  }
}

TEST(PictureScaler, OneColourStaysThatColourAtAnySize) {
  const Picture screen{16, 12, std::vector<uint32_t>(16 * 12, 0xFF5555FF)};
  // Neither size is a whole multiple of 16 x 12, so neighbours are blended; weights that did not
  // add up to one would shift the colour.
  for (const PixelRect& picture : {PixelRect{0, 0, 45, 34}, PixelRect{3, 0, 23, 17}}) {
    std::vector<uint32_t> window = Window(48, 34);
    ScalePicture(screen.source(), picture, picture, window.data(), 48);
    for (int y = picture.y; y < picture.y + picture.h; ++y) {
      for (int x = picture.x; x < picture.x + picture.w; ++x) {
        ASSERT_EQ(window[y * 48 + x], 0xFF5555FFu) << x << "," << y;
      }
    }
  }
}

// Redrawing only the window area of a changed screen area gives the window a
// drawing of the whole would give, at whole and broken scales alike.
TEST(PictureScaler, APartRedrawnMatchesTheWholeRedrawn) {
  struct Case {
    PixelRect picture;
    PixelRect change;
  };
  const std::vector<Case> cases = {
      {{0, 0, 45, 34}, {5, 4, 3, 2}},   {{0, 0, 45, 34}, {0, 0, 1, 1}},
      {{0, 0, 45, 34}, {15, 11, 1, 1}}, {{2, 1, 40, 30}, {7, 3, 4, 5}},
      {{0, 0, 13, 10}, {6, 5, 2, 2}},   {{4, 2, 32, 24}, {9, 9, 3, 2}},
  };
  for (const Case& c : cases) {
    Picture screen = Pattern(16, 12);
    std::vector<uint32_t> partial = Window(48, 36);
    ScalePicture(screen.source(), c.picture, c.picture, partial.data(), 48);
    for (int y = c.change.y; y < c.change.y + c.change.h; ++y) {
      for (int x = c.change.x; x < c.change.x + c.change.w; ++x)
        screen.pixels[y * 16 + x] ^= 0xFFFFFF;
    }
    // An area too small would leave pixels of the first drawing in partial, and the comparison
    // would find them.
    ScalePicture(screen.source(), c.picture, WindowAreaOf(c.change, c.picture, 16, 12),
                 partial.data(), 48);
    std::vector<uint32_t> whole = Window(48, 36);
    ScalePicture(screen.source(), c.picture, c.picture, whole.data(), 48);
    EXPECT_EQ(partial, whole) << c.picture.w << "x" << c.picture.h;
  }
}

}  // namespace
}  // namespace px
