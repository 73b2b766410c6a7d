// ImageSize, GetImage and PutImage through the graphics interface, in every
// mode of every driver.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/little_endian.h"
#include "screenkit/graph/graph.h"
#include "screenkit/graph/graph_test_support.h"
#include "screenkit/graph/image_block.h"

namespace px {
namespace {

using testing::AdapterFor;
using testing::AllModes;
using testing::Describe;
using testing::GraphBench;

// Bytes a row takes for every 8 pixels (or part of 8) in each layout.
size_t BytesPer8Pixels(PixelLayout layout) {
  // Four planes hold one bit per pixel each, so 8 pixels take 4 bytes; two planes, or two packed
  // bits per pixel, take 2, and mono takes 1.
  switch (layout) {
    case PixelLayout::kPlanes4: return 4;
    case PixelLayout::kPlanes2:
    case PixelLayout::kPacked2: return 2;
    case PixelLayout::kMono1: return 1;
  }
  return 0;
}

TEST(ModeTable, HoldsEveryDriversModes) { EXPECT_EQ(AllModes().size(), 27u); }

struct Rect {
  int x1, y1, x2, y2;
};

// In each mode a pattern is captured, cleared away and put back. The block is also decoded on its
// own, so that matching mistakes in GetImage and PutImage cannot cancel out unnoticed.
TEST(Image, GetThenPutRestoresTheScreenInEveryMode) {
  for (const ModeInfo* info : AllModes()) {
    SCOPED_TRACE(Describe(*info));
    GraphBench bench(AdapterFor(*info));
    bench.Start(info->driver, info->mode);
    ASSERT_TRUE(bench.started);
    const int w = info->width;
    const int h = info->height;
    // The rectangles start both on and off multiples of 8, and one ends at the screen's last
    // pixel. Stopping at row 175 keeps the wide one under the size limit: at 640 pixels and 16
    // colours it takes 316 * 171 + 6 = 54042 bytes.
    const Rect rects[] = {
        {0, 0, 50, 50}, {3, 5, 15, 9}, {w - 7, h - 3, w - 1, h - 1}, {5, 5, w - 6, 175}};
    for (const Rect& r : rects) {
      bench.Paint([&](int x, int y) { return (x * 7 + y * 13 + x * y) % info->colors; });
      const std::vector<uint8_t> painted = bench.machine.screen().pixels();
      const int rw = r.x2 - r.x1 + 1;
      const int rh = r.y2 - r.y1 + 1;
      const unsigned size = bench.graph.ImageSize(r.x1, r.y1, r.x2, r.y2);
      // Rows round up to whole groups of 8 pixels: the 51 x 51 square needs 7 groups, so with four
      // planes it takes 7 * 4 * 51 + 6 = 1434 bytes. The 6 are the two extent words and the
      // closing word.
      EXPECT_EQ(size, 6 + (rw + 7) / 8 * BytesPer8Pixels(info->layout) * rh);
      std::vector<uint8_t> block(size);
      bench.graph.GetImage(r.x1, r.y1, r.x2, r.y2, block.data());

      // The block holds exactly the screen's colours.
      std::vector<uint8_t> captured;
      // This starts like the cleared screen and receives just the rectangle, so the last
      // comparison also catches pixels drawn outside it.
      std::vector<uint8_t> restored(painted.size(), 0);
      for (int y = r.y1; y <= r.y2; ++y) {
        for (int x = r.x1; x <= r.x2; ++x) {
          captured.push_back(painted[y * w + x]);
          restored[y * w + x] = painted[y * w + x];
        }
      }
      const auto image = DecodeImageBlock(info->layout, block);
      ASSERT_TRUE(image.has_value());
      EXPECT_EQ(image->width, rw);
      EXPECT_EQ(image->height, rh);
      EXPECT_EQ(image->pixels, captured);

      bench.graph.ClearDevice();
      bench.graph.PutImage(r.x1, r.y1, block.data(), CopyPut);
      EXPECT_EQ(bench.machine.screen().pixels(), restored);
    }
  }
}

TEST(Image, BlockStartsWithTheExtentAndEndsWithAZeroWord) {
  GraphBench bench;
  bench.Start(kVGA, kVGAHi);
  bench.Paint([](int x, int y) { return (x + y) & 15; });
  // The ICN capture of a 50 x 49 icon at the preview (25, 13).
  const unsigned size = bench.graph.ImageSize(25, 13, 25 + 50, 13 + 49);
  ASSERT_EQ(size, 1406u);
  // The buffer is filled with a nonzero byte, so the closing zero word must really be written. The
  // reversed capture starts from a different byte, so one left unwritten in both would show as a
  // difference.
  std::vector<uint8_t> block(size, 0xEE);
  bench.graph.GetImage(25, 13, 75, 62, block.data());
  EXPECT_EQ(GetU16(block.data()), 50);
  EXPECT_EQ(GetU16(block.data() + 2), 49);
  EXPECT_EQ(GetU16(block.data() + size - 2), 0);
  // Reversed corners give the same block.
  std::vector<uint8_t> reversed(size, 0x11);
  bench.graph.GetImage(75, 62, 25, 13, reversed.data());
  EXPECT_EQ(reversed, block);
  EXPECT_EQ(bench.graph.ImageSize(75, 62, 25, 13), size);
}

TEST(Image, SizesOf64KOrMoreAreRefused) {
  GraphBench bench;
  bench.Start(kVGA, kVGAHi);
  EXPECT_EQ(bench.graph.ImageSize(0, 0, 639, 203), 6u + 320 * 204);  // 65286
  EXPECT_EQ(bench.graph.GraphResult(), grOk);
  // One more row adds 320 bytes, which takes the total past 65535.
  EXPECT_EQ(bench.graph.ImageSize(0, 0, 639, 204), 0u);  // 65606
  EXPECT_EQ(bench.graph.GraphResult(), grError);
  EXPECT_EQ(bench.graph.ImageSize(0, 0, 639, 479), 0u);
  EXPECT_EQ(bench.graph.GraphResult(), grError);

  // The buffer is far smaller than the block would be, and its contents show that the refusal
  // comes before the header is written.
  std::vector<uint8_t> untouched(16, 0x5A);
  bench.graph.GetImage(0, 0, 639, 479, untouched.data());
  EXPECT_EQ(bench.graph.GraphResult(), grError);
  EXPECT_EQ(untouched, std::vector<uint8_t>(16, 0x5A));

  GraphBench herc(Adapter::kHerc);
  herc.Start(kHercMono, kHercMonoHi);
  // At one bit per pixel a row of 720 takes 90 bytes, so this whole screen needs 31326 bytes and
  // fits in one block.
  EXPECT_EQ(herc.graph.ImageSize(0, 0, 719, 347), 6u + 90 * 348);
}

TEST(Image, WholeScreenComesBackInStrips) {
  GraphBench bench;
  bench.Start(kVGA, kVGAHi);
  bench.Paint([](int x, int y) { return (x / 3 + y * 5) & 15; });
  const std::vector<uint8_t> painted = bench.machine.screen().pixels();
  std::vector<std::vector<uint8_t>> strips;
  for (int top = 0; top < 480; top += 160) {
    // In one block this screen would take 153606 bytes, too many; a strip of 160 rows takes 320 *
    // 160 + 6 = 51206.
    strips.emplace_back(bench.graph.ImageSize(0, top, 639, top + 159));
    bench.graph.GetImage(0, top, 639, top + 159, strips.back().data());
  }
  bench.graph.ClearDevice();
  for (int i = 0; i < 3; ++i) bench.graph.PutImage(0, i * 160, strips[i].data(), CopyPut);
  EXPECT_EQ(bench.machine.screen().pixels(), painted);
}

struct OpCase {
  int op;
  int expected;  // block colour 0b1010 put over screen colour 0b0110
};

class PutImageOps : public ::testing::TestWithParam<OpCase> {};

// The block is captured from one bar and put over another. For 1010 over 0110, XOR gives 1100, OR
// 1110 and AND 0010. NotPut ignores the screen and inverts the block's four bits to 0101.
TEST_P(PutImageOps, CombineBitByBit) {
  GraphBench bench;
  bench.Start(kVGA, kVGAHi);
  bench.graph.SetFillStyle(SolidFill, 0b1010);
  bench.graph.Bar(0, 0, 3, 3);
  std::vector<uint8_t> block(bench.graph.ImageSize(0, 0, 3, 3));
  bench.graph.GetImage(0, 0, 3, 3, block.data());
  bench.graph.SetFillStyle(SolidFill, 0b0110);
  bench.graph.Bar(10, 10, 13, 13);
  bench.graph.PutImage(10, 10, block.data(), GetParam().op);
  EXPECT_EQ(bench.graph.GetPixel(10, 10), GetParam().expected);
  EXPECT_EQ(bench.graph.GetPixel(13, 13), GetParam().expected);
  // This is the first column to the right of the 4-pixel block, which must stay as it was.
  EXPECT_EQ(bench.graph.GetPixel(14, 13), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PutImageOps,
                         ::testing::Values(OpCase{CopyPut, 0b1010}, OpCase{XORPut, 0b1100},
                                           OpCase{OrPut, 0b1110}, OpCase{AndPut, 0b0010},
                                           OpCase{NotPut, 0b0101}));

TEST(Image, UnknownOpDrawsNothing) {
  GraphBench bench;
  bench.Start(kVGA, kVGAHi);
  bench.graph.Bar(0, 0, 3, 3);
  std::vector<uint8_t> block(bench.graph.ImageSize(0, 0, 3, 3));
  bench.graph.GetImage(0, 0, 3, 3, block.data());
  bench.graph.PutImage(10, 10, block.data(), 5);
  EXPECT_EQ(bench.graph.GraphResult(), grError);
  EXPECT_EQ(bench.graph.GetPixel(10, 10), 0);
}

// Each test starts with a blank screen and a 15 x 15 block of colour 7, so a 7 found later was
// drawn by PutImage.
class Clipping : public ::testing::Test {
 protected:
  void SetUp() override {
    bench.Start(kVGA, kVGAHi);
    ASSERT_TRUE(bench.started);
    bench.graph.SetFillStyle(SolidFill, 7);
    bench.graph.Bar(0, 0, 14, 14);
    block.resize(bench.graph.ImageSize(0, 0, 14, 14));
    bench.graph.GetImage(0, 0, 14, 14, block.data());
    bench.graph.ClearDevice();
  }
  // How many pixels of colour 7 the screen holds, and their extent.
  Rect Lit(int* count) {
    // The extent starts inside out, so the first match sets all four sides. With no match it stays
    // that way, and just the count is meaningful.
    Rect extent{10000, 10000, -1, -1};
    *count = 0;
    for (int y = 0; y < bench.machine.screen().height(); ++y) {
      for (int x = 0; x < bench.machine.screen().width(); ++x) {
        if (bench.machine.screen().Get(x, y) != 7) continue;
        ++*count;
        extent = {std::min(extent.x1, x), std::min(extent.y1, y), std::max(extent.x2, x),
                  std::max(extent.y2, y)};
      }
    }
    return extent;
  }

  GraphBench bench;
  std::vector<uint8_t> block;
};

TEST_F(Clipping, PutImageIsCutAtTheViewportsRightAndBottom) {
  bench.graph.SetViewPort(10, 10, 29, 29, true);
  bench.graph.PutImage(10, 10, block.data(), CopyPut);  // screen (20, 20)
  int count = 0;
  const Rect lit = Lit(&count);
  // The block would span 20 to 34 in both directions, but the viewport ends at 29, which leaves 10
  // x 10 pixels.
  EXPECT_EQ(count, 100);
  EXPECT_EQ(lit.x1, 20);
  EXPECT_EQ(lit.y1, 20);
  EXPECT_EQ(lit.x2, 29);
  EXPECT_EQ(lit.y2, 29);
}

TEST_F(Clipping, PutImageAboveOrLeftOfTheViewportDrawsNothing) {
  bench.graph.SetViewPort(10, 10, 29, 29, true);
  // At (-14, -14) the block would still overlap the viewport by one pixel, yet it is dropped all
  // the same. The offset 20 is the first one past the right or bottom edge, at screen 30.
  for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{-14, -14},
                             std::pair{20, 0}, std::pair{0, 20}}) {
    bench.graph.PutImage(x, y, block.data(), CopyPut);
    int count = 0;
    Lit(&count);
    EXPECT_EQ(count, 0) << x << "," << y;
  }
}

TEST_F(Clipping, UnclippedPutImageStopsAtTheScreenEdge) {
  bench.graph.SetViewPort(10, 10, 29, 29, false);
  bench.graph.PutImage(10, 10, block.data(), CopyPut);
  int count = 0;
  Rect lit = Lit(&count);
  EXPECT_EQ(count, 225);
  EXPECT_EQ(lit.x2, 34);
  bench.graph.ClearDevice();
  bench.graph.SetViewPort(0, 0, 639, 479, false);
  // With clipping off the screen is the limit: the block would reach x 644 and y 484, so 10
  // columns and 10 rows remain.
  bench.graph.PutImage(630, 470, block.data(), CopyPut);
  lit = Lit(&count);
  EXPECT_EQ(count, 100);
  EXPECT_EQ(lit.x2, 639);
  EXPECT_EQ(lit.y2, 479);
}

TEST_F(Clipping, GetImageReadsPastTheViewportAndZeroOffTheScreen) {
  bench.graph.SetFillStyle(SolidFill, 5);
  bench.graph.Bar(0, 0, 639, 479);
  bench.graph.SetViewPort(100, 100, 110, 110, true);
  // These corners span 6 x 6 pixels, of which just the last, screen (100, 100), lies in the
  // viewport. The other 35 must be read as well.
  std::vector<uint8_t> outside(bench.graph.ImageSize(-5, -5, 0, 0));
  bench.graph.GetImage(-5, -5, 0, 0, outside.data());  // screen (95, 95)-(100, 100)
  const auto seen = DecodeImageBlock(PixelLayout::kPlanes4, outside);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->pixels, std::vector<uint8_t>(36, 5));

  bench.graph.SetViewPort(0, 0, 639, 479, true);
  std::vector<uint8_t> corner(bench.graph.ImageSize(-2, -1, 1, 0));
  bench.graph.GetImage(-2, -1, 1, 0, corner.data());
  const auto part = DecodeImageBlock(PixelLayout::kPlanes4, corner);
  ASSERT_TRUE(part.has_value());
  // Row -1 is off the screen and reads 0. In row 0 the columns -2 and -1 read 0 as well, and the
  // two on the screen read 5.
  EXPECT_EQ(part->pixels, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 5, 5}));
}

}  // namespace
}  // namespace px
