// Drawing primitives checked pixel by pixel: lines and their styles, write
// modes, rectangles, bars and their fills, Bar3D, pixels, text, viewports.

#include <gtest/gtest.h>

#include <cstdlib>

#include "screenkit/graph/font8x8.h"
#include "screenkit/graph/graph.h"
#include "screenkit/graph/graph_test_support.h"

namespace px {
namespace {

using testing::GraphBench;
using testing::Rows;

// Each test gets its own bench in the 640 x 480 VGA mode with 16 colours, where the drawing colour
// is 15 until a test sets another. In the compared pictures a dot is colour 0, another character
// is the colour in hexadecimal, and each row ends with a newline.
class Draw : public ::testing::Test {
 protected:
  void SetUp() override {
    bench.Start(kVGA, kVGAHi);
    ASSERT_TRUE(bench.started);
  }
  int Changed(const std::vector<uint8_t>& before) {
    int count = 0;
    const auto& now = bench.machine.screen().pixels();
    for (size_t i = 0; i < now.size(); ++i) count += static_cast<int>(now[i] != before[i]);
    return count;
  }
  // This refers to the live screen, so a test that needs the earlier picture must copy the vector
  // before it draws.
  const std::vector<uint8_t>& pixels() { return bench.machine.screen().pixels(); }
  Graph& g() { return bench.graph; }

  GraphBench bench;
};

// ---- lines

TEST_F(Draw, ShallowLineFollowsBresenham) {
  // The exact heights for x 0 to 5 are 0, 0.4, 0.8, 1.2, 1.6 and 2; rounded they are 0, 0, 1, 1,
  // 2, 2, which gives two pixels per row.
  g().Line(0, 0, 5, 2);
  EXPECT_EQ(bench.Picture(0, 0, 5, 2), Rows({"FF....", "..FF..", "....FF"}));
}

struct LineCase {
  int x1, y1, x2, y2;
};

class LineEnds : public Draw, public ::testing::WithParamInterface<LineCase> {};

// Drawn in XOR on a clear screen, a pixel drawn twice would vanish: so the
// count of lit pixels proves each is drawn once, both ends included.
TEST_P(LineEnds, DrawsEachPixelOnceBothEndsIncluded) {
  const LineCase& c = GetParam();
  g().SetWriteMode(XORPut);
  g().Line(c.x1, c.y1, c.x2, c.y2);
  int lit = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (bench.machine.screen().Get(x, y) == 0u) continue;
      ++lit;
      EXPECT_TRUE(x >= std::min(c.x1, c.x2) && x <= std::max(c.x1, c.x2) &&
                  y >= std::min(c.y1, c.y2) && y <= std::max(c.y1, c.y2))
          << x << "," << y;
    }
  }
  // A line takes one step per pixel along its longer direction, so (3, 4)-(40, 17), with extents
  // 37 and 13, must light 38 pixels. The single point lights 0 + 1.
  EXPECT_EQ(lit, std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1);
  EXPECT_EQ(g().GetPixel(c.x1, c.y1), 15);
  EXPECT_EQ(g().GetPixel(c.x2, c.y2), 15);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineEnds,
                         ::testing::Values(LineCase{4, 4, 4, 4}, LineCase{5, 5, 20, 5},
                                           LineCase{20, 5, 5, 5}, LineCase{7, 3, 7, 30},
                                           LineCase{0, 0, 30, 30}, LineCase{30, 0, 0, 30},
                                           LineCase{3, 4, 40, 17}, LineCase{40, 17, 3, 4},
                                           LineCase{10, 50, 13, 2}, LineCase{0, 479, 639, 0}));

// The name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation. The pattern matters for UserBitLn; the other styles are given 0 and still draw.
struct StyleCase {
  const char* name;
  int style;
  uint16_t pattern;
  int x1, x2;           // along row 0
  const char* picture;  // x 0..19
};

class LineStyles : public Draw, public ::testing::WithParamInterface<StyleCase> {};

// Bit 15 of the pattern is the first pixel drawn, whichever end that is.
TEST_P(LineStyles, PatternStartsAtTheFirstEnd) {
  const StyleCase& c = GetParam();
  g().SetLineStyle(c.style, c.pattern, NormWidth);
  // The pattern is counted along the line, not by screen column. Dashes of 5 on and 3 off, drawn
  // from 19 down to 0, light 19 to 15, 11 to 7 and 3 to 0. The user pattern 0x8001 has bits 15 and
  // 0 set, so it lights pixels 0 and 15, and then 16, where the 16 bits start over.
  g().Line(c.x1, 0, c.x2, 0);
  EXPECT_EQ(bench.Picture(0, 0, 19, 0), std::string(c.picture) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineStyles,
    ::testing::Values(StyleCase{"Dashed", DashedLn, 0, 0, 19, "FFFFF...FFFFF...FFFF"},
                      StyleCase{"DashedFromTheRight", DashedLn, 0, 19, 0, "FFFF...FFFFF...FFFFF"},
                      StyleCase{"DashedFromX3", DashedLn, 0, 3, 19, "...FFFFF...FFFFF...F"},
                      StyleCase{"Dotted", DottedLn, 0, 0, 19, "FF..FF..FF..FF..FF.."},
                      StyleCase{"Center", CenterLn, 0, 0, 19, "FFFFFF...FFFF...FFFF"},
                      StyleCase{"User", UserBitLn, 0x8001, 0, 19, "F..............FF..."},
                      StyleCase{"UserIgnoredForSolid", SolidLn, 0x0000, 0, 19,
                                "FFFFFFFFFFFFFFFFFFFF"}),
    [](const ::testing::TestParamInfo<StyleCase>& param) { return param.param.name; });

TEST_F(Draw, DashedVerticalLine) {
  g().SetLineStyle(DashedLn, 0, NormWidth);
  g().Line(0, 0, 0, 9);
  EXPECT_EQ(bench.Picture(0, 0, 0, 9), Rows({"F", "F", "F", "F", "F", ".", ".", ".", "F", "F"}));
}

TEST_F(Draw, ThickLinesWidenAcrossTheirDirection) {
  g().SetLineStyle(SolidLn, 0, ThickWidth);
  // A thick line adds one pixel on either side: the horizontal one at y 1 covers rows 0 to 2, the
  // vertical one at x 7 covers columns 6 to 8. The ends are not lengthened, so the first still
  // spans x 1 to 4.
  g().Line(1, 1, 4, 1);
  g().Line(7, 1, 7, 3);
  EXPECT_EQ(bench.Picture(0, 0, 9, 4),
            Rows({".FFFF.....", ".FFFF.FFF.", ".FFFF.FFF.", "......FFF.", ".........."}));
}

TEST_F(Draw, BadLineStyleChangesNothing) {
  g().SetLineStyle(DashedLn, 0, NormWidth);
  // Neither style 5 nor width 2 is accepted, and a refused call must leave the whole earlier
  // setting alone, as the dashes below show.
  g().SetLineStyle(5, 0, NormWidth);
  EXPECT_EQ(g().GraphResult(), grError);
  g().SetLineStyle(SolidLn, 0, 2);
  EXPECT_EQ(g().GraphResult(), grError);
  g().Line(0, 0, 9, 0);
  EXPECT_EQ(bench.Picture(0, 0, 9, 0), "FFFFF...FF\n");
}

struct WriteModeCase {
  int mode;
  int expected;  // colour 3 drawn over colour 5
};

class WriteModes : public Draw, public ::testing::WithParamInterface<WriteModeCase> {};

// XORPut and AndPut draw lines in XOR; CopyPut, OrPut and NotPut copy.
TEST_P(WriteModes, MapToCopyOrXor) {
  // The background must not be 0, where copying and XOR look alike. Over 5, colour 3 gives 3 when
  // copied and 3 ^ 5 = 6 in XOR.
  bench.Paint([](int, int) { return 5; });
  g().SetColor(3);
  g().SetWriteMode(GetParam().mode);
  g().Line(0, 0, 3, 0);
  g().Rectangle(0, 2, 3, 4);
  EXPECT_EQ(g().GetPixel(2, 0), GetParam().expected);
  EXPECT_EQ(g().GetPixel(0, 3), GetParam().expected);
  EXPECT_EQ(g().GetPixel(1, 3), 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteModes,
                         ::testing::Values(WriteModeCase{CopyPut, 3}, WriteModeCase{XORPut, 6},
                                           WriteModeCase{OrPut, 3}, WriteModeCase{AndPut, 6},
                                           WriteModeCase{NotPut, 3}));

TEST_F(Draw, UnknownWriteModeIsRefused) {
  g().SetWriteMode(XORPut);
  g().SetWriteMode(5);
  EXPECT_EQ(g().GraphResult(), grError);
  // In XOR a point drawn twice returns to 0, as 0 ^ 15 ^ 15; a switch to copying would leave 15.
  g().Line(0, 0, 0, 0);
  g().Line(0, 0, 0, 0);
  EXPECT_EQ(g().GetPixel(0, 0), 0);  // still XOR
}

// ---- rectangles

TEST_F(Draw, RectangleOutline) {
  g().Rectangle(2, 1, 6, 4);
  EXPECT_EQ(bench.Picture(0, 0, 7, 5),
            Rows({"........", "..FFFFF.", "..F...F.", "..F...F.", "..FFFFF.", "........"}));
}

struct RectCase {
  int x1, y1, x2, y2;
};

class XorRectangles : public Draw, public ::testing::WithParamInterface<RectCase> {};

// Each corner belongs to two sides, and XOR would cancel a pixel drawn for both. So an outline
// pixel must be its old colour ^ 15 after one call and its old colour again after the second.
TEST_P(XorRectangles, DrawTheOutlineOnceAndRestoreWhenDrawnAgain) {
  const RectCase& c = GetParam();
  bench.Paint([](int x, int y) { return (x * 3 + y * 5) & 15; });
  const std::vector<uint8_t> before = pixels();
  g().SetWriteMode(XORPut);
  g().Rectangle(c.x1, c.y1, c.x2, c.y2);
  const int left = std::min(c.x1, c.x2);
  const int right = std::max(c.x1, c.x2);
  const int top = std::min(c.y1, c.y2);
  const int bottom = std::max(c.y1, c.y2);
  // The scan goes one pixel beyond the rectangle to catch strays. A new case must therefore keep
  // at least one pixel away from the screen's edges, or the index into the copy runs off its row.
  for (int y = top - 1; y <= bottom + 1; ++y) {
    for (int x = left - 1; x <= right + 1; ++x) {
      const bool outline = x >= left && x <= right && y >= top && y <= bottom &&
                           (x == left || x == right || y == top || y == bottom);
      const uint8_t old = before[y * 640 + x];
      EXPECT_EQ(g().GetPixel(x, y), outline ? old ^ 15 : old) << x << "," << y;
    }
  }
  g().Rectangle(c.x1, c.y1, c.x2, c.y2);
  EXPECT_EQ(Changed(before), 0);
}

// Besides plain and reversed corners, these include shapes whose sides coincide or touch: a point,
// a single row, a single column, and two rows with nothing between them.
INSTANTIATE_TEST_SUITE_P(Cases, XorRectangles,
                         ::testing::Values(RectCase{2, 1, 6, 4}, RectCase{6, 4, 2, 1},
                                           RectCase{3, 3, 3, 3}, RectCase{2, 2, 9, 2},
                                           RectCase{4, 1, 4, 7}, RectCase{2, 2, 9, 3},
                                           RectCase{10, 10, 310, 200}));

// The pick list's drag outline: dashed, XOR, partly off the clipped viewport.
TEST_F(Draw, DashedXorRectangleRestoresEvenWhenClipped) {
  bench.Paint([](int x, int y) { return (x ^ y) & 15; });
  const std::vector<uint8_t> before = pixels();
  // The viewport is 281 x 181 pixels, so the rectangle's right side (screen x 420) and bottom
  // (screen y 280) fall outside it. The picture is restored only if the second call puts its
  // dashes on the same pixels as the first.
  g().SetViewPort(20, 20, 300, 200, true);
  g().SetWriteMode(XORPut);
  g().SetLineStyle(DashedLn, 0, NormWidth);
  g().Rectangle(250, 150, 400, 260);
  // Without this check the test would also pass if nothing were drawn.
  EXPECT_GT(Changed(before), 0);
  g().Rectangle(250, 150, 400, 260);
  EXPECT_EQ(Changed(before), 0);
}

// ---- bars

TEST_F(Draw, BarFillsCornersInclusiveWithoutOutline) {
  g().SetFillStyle(SolidFill, 4);
  g().Bar(2, 1, 5, 3);
  const std::string filled = Rows({"......", "..4444", "..4444", "..4444", "......"});
  EXPECT_EQ(bench.Picture(0, 0, 5, 4), filled);
  g().ClearDevice();
  g().Bar(5, 3, 2, 1);  // reversed corners
  EXPECT_EQ(bench.Picture(0, 0, 5, 4), filled);
  g().SetWriteMode(XORPut);  // Bar always copies
  // Colour 4 over 4 in XOR would give 0, so the picture would go blank if the write mode applied
  // here.
  g().Bar(2, 1, 5, 3);
  EXPECT_EQ(bench.Picture(0, 0, 5, 4), filled);
}

TEST_F(Draw, EmptyFillPaintsTheBackground) {
  bench.Paint([](int, int) { return 9; });
  g().SetFillStyle(EmptyFill, 4);
  g().Bar(1, 1, 2, 1);
  EXPECT_EQ(bench.Picture(0, 0, 3, 2), Rows({"9999", "9..9", "9999"}));
}

TEST_F(Draw, FillPatternsAlignToTheScreen) {
  const FillBits checks = {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0x0F, 0xFF, 0x00};
  g().SetViewPort(3, 1, 100, 100, true);
  g().SetFillPattern(checks, 6);
  g().Bar(0, 0, 11, 9);
  for (int y = 1; y <= 10; ++y) {
    for (int x = 3; x <= 14; ++x) {
      // The pattern byte is picked by y & 7 and its bit 7 is the leftmost pixel, both counted from
      // the screen's corner. At screen (3, 1), the bar's first pixel, 0x55 shifted right by 4 ends
      // in 1, so the colour is 6. Clear bits paint 0.
      const bool set = ((checks[y & 7] >> (7 - (x & 7))) & 1) != 0;
      EXPECT_EQ(bench.machine.screen().Get(x, y), set ? 6 : 0) << x << "," << y;
    }
  }
  // Two bars side by side make the same picture as one.
  g().SetFillStyle(LtSlashFill, 2);
  // The seam lies at viewport x 5. A pattern that restarted at each bar's own corner would begin
  // anew there and differ from the single bar.
  g().Bar(0, 20, 4, 27);
  g().Bar(5, 20, 11, 27);
  const std::string halves = bench.Picture(3, 21, 14, 28);
  g().Bar(0, 20, 11, 27);
  EXPECT_EQ(bench.Picture(3, 21, 14, 28), halves);
}

TEST_F(Draw, BadFillStyleChangesNothing) {
  g().SetFillStyle(SolidFill, 3);
  g().SetFillStyle(13, 5);
  EXPECT_EQ(g().GraphResult(), grError);
  g().SetFillStyle(-1, 5);
  EXPECT_EQ(g().GraphResult(), grError);
  g().Bar(0, 0, 0, 0);
  EXPECT_EQ(g().GetPixel(0, 0), 3);
}

// The prompt line's text cursor: Bar3D (cx, Y)-(cx + 8, Y + 9), depth 3, top;
// the prompt erases it with a Bar over (cx, Y - 3)-(cx + 11, Y + 9).
TEST_F(Draw, Bar3DDrawsFrontTopAndSide) {
  g().SetFillStyle(SolidFill, 2);
  g().SetWriteMode(XORPut);  // Bar3D always copies
  g().SetLineStyle(SolidLn, 0, NormWidth);
  // The back edges are the front's, moved right and up by the depth: the top one runs along y 7
  // from x 13 to 21, the side along x 21 from y 7 to 16. They just reach the limits of the erasing
  // Bar, cx + 11 and Y - 3. Edges share pixels where they meet, which XOR would blank.
  g().Bar3D(10, 10, 18, 19, 3, true);
  EXPECT_EQ(bench.Picture(9, 6, 22, 20), Rows({
                                             "..............",
                                             "....FFFFFFFFF.",
                                             "...F.......FF.",
                                             "..F.......F.F.",
                                             ".FFFFFFFFF..F.",
                                             ".F2222222F..F.",
                                             ".F2222222F..F.",
                                             ".F2222222F..F.",
                                             ".F2222222F..F.",
                                             ".F2222222F..F.",
                                             ".F2222222F..F.",
                                             ".F2222222F.F..",
                                             ".F2222222FF...",
                                             ".FFFFFFFFF....",
                                             "..............",
                                         }));
}

TEST_F(Draw, Bar3DWithoutTopKeepsTheSide) {
  g().SetFillStyle(SolidFill, 2);
  // Without the top, the back's upper edge and the slanted lines leading to it are left out. The
  // side stays at x 6 from y 1 to 3, joined to the front's lower corner through (5, 4).
  g().Bar3D(1, 3, 4, 5, 2, false);
  EXPECT_EQ(bench.Picture(0, 0, 7, 6), Rows({
                                           "........",
                                           "......F.",
                                           "......F.",
                                           ".FFFF.F.",
                                           ".F22FF..",
                                           ".FFFF...",
                                           "........",
                                       }));
}

// ---- pixels, colours, clearing

TEST_F(Draw, ColoursKeepOnlyTheModesBits) {
  g().PutPixel(1, 1, 17);
  EXPECT_EQ(g().GetPixel(1, 1), 1);
  g().SetColor(18);
  EXPECT_EQ(g().GetColor(), 2);

  GraphBench mono(Adapter::kCga);
  mono.Start(kCGA, kCGAHi);
  ASSERT_TRUE(mono.started);
  // Two colours leave one bit: 3 & 1 is 1 and 2 & 1 is 0. In the 16-colour mode above, 17 & 15 is
  // 1 and 18 & 15 is 2.
  mono.graph.PutPixel(0, 0, 3);
  mono.graph.PutPixel(1, 0, 2);
  EXPECT_EQ(mono.Picture(0, 0, 1, 0), "1.\n");
}

TEST_F(Draw, PixelsAreViewportRelativeAndClipped) {
  g().SetViewPort(100, 50, 199, 149, true);
  g().PutPixel(0, 0, 1);
  g().PutPixel(99, 99, 2);
  // The viewport is 100 pixels wide, so -1 and 100 are the first positions outside it on either
  // side. Unclipped they would land on screen x 99 and 200.
  g().PutPixel(-1, 0, 3);
  g().PutPixel(100, 0, 4);
  EXPECT_EQ(bench.machine.screen().Get(100, 50), 1);
  EXPECT_EQ(bench.machine.screen().Get(199, 149), 2);
  EXPECT_EQ(bench.machine.screen().Get(99, 50), 0);
  EXPECT_EQ(bench.machine.screen().Get(200, 50), 0);

  g().SetViewPort(100, 50, 199, 149, false);
  g().PutPixel(-1, 0, 3);
  g().PutPixel(-30000, 0, 3);  // off the screen: nothing, no harm
  g().PutPixel(100000, 100000, 3);
  EXPECT_EQ(bench.machine.screen().Get(99, 50), 3);

  // Reads are relative too, and never clipped by the viewport.
  EXPECT_EQ(g().GetPixel(0, 0), 1);
  EXPECT_EQ(g().GetPixel(-1, 0), 3);
  EXPECT_EQ(g().GetPixel(-5000, 0), 0);
}

TEST_F(Draw, ClearDeviceClearsAllAndKeepsTheViewport) {
  bench.Paint([](int x, int y) { return (x + y) & 15; });
  g().SetViewPort(10, 20, 30, 40, true);
  g().MoveTo(3, 4);
  g().ClearDevice();
  // The painted pattern reaches far beyond the viewport, so this shows that clearing is not
  // limited to it. The assertion stops at the first wrong pixel instead of reporting up to 307200
  // of them.
  for (uint8_t p : pixels()) ASSERT_EQ(p, 0);
  EXPECT_EQ(g().GetX(), 0);
  EXPECT_EQ(g().GetY(), 0);
  ViewPortType v;
  g().GetViewSettings(v);
  EXPECT_EQ(v.x1, 10);
  EXPECT_EQ(v.y2, 40);
}

TEST_F(Draw, ClearViewPortClearsOnlyTheViewport) {
  bench.Paint([](int, int) { return 7; });
  g().SetViewPort(2, 1, 4, 2, true);
  g().ClearViewPort();
  EXPECT_EQ(bench.Picture(0, 0, 5, 3), Rows({"777777", "77...7", "77...7", "777777"}));
}

// ---- viewports

TEST_F(Draw, ViewportSettingsComeBackExactly) {
  g().SetViewPort(5, 6, 100, 200, false);
  ViewPortType saved;
  g().GetViewSettings(saved);
  g().SetViewPort(0, 0, 639, 479, true);
  g().SetViewPort(saved.x1, saved.y1, saved.x2, saved.y2, saved.clip);
  ViewPortType again;
  g().GetViewSettings(again);
  EXPECT_EQ(again.x1, 5);
  EXPECT_EQ(again.y1, 6);
  EXPECT_EQ(again.x2, 100);
  EXPECT_EQ(again.y2, 200);
  EXPECT_FALSE(again.clip);
}

TEST_F(Draw, BadViewportIsRefused) {
  // Each entry breaks one rule: left or top below 0, right past 639, bottom past 479, right before
  // left, bottom above top.
  const RectCase bad[] = {{-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, 640, 10},
                          {0, 0, 10, 480}, {10, 0, 9, 10},  {0, 10, 10, 9}};
  g().SetViewPort(5, 6, 100, 200, false);
  // The move must follow SetViewPort, because an accepted viewport puts the position back to (0,
  // 0), as the end of this test shows. A refused one must leave it at 7.
  g().MoveTo(7, 7);
  for (const RectCase& c : bad) {
    g().SetViewPort(c.x1, c.y1, c.x2, c.y2, true);
    EXPECT_EQ(g().GraphResult(), grError) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    ViewPortType v;
    g().GetViewSettings(v);
    EXPECT_EQ(v.x1, 5);
    EXPECT_EQ(v.y1, 6);
    EXPECT_EQ(v.x2, 100);
    EXPECT_EQ(v.y2, 200);
    EXPECT_FALSE(v.clip);
    EXPECT_EQ(g().GetX(), 7);
  }
  g().SetViewPort(639, 479, 639, 479, true);
  EXPECT_EQ(g().GraphResult(), grOk);
  EXPECT_EQ(g().GetX(), 0);
}

TEST_F(Draw, ClippingCutsBarsAndLinesAtTheViewport) {
  g().SetViewPort(3, 2, 6, 4, true);
  g().SetFillStyle(SolidFill, 1);
  // On the screen this bar is (1, 0)-(4, 12), of which (3, 2)-(4, 4) remains. The line then runs
  // along screen row 4, keeps x 3 to 6, and covers the bar's last row.
  g().Bar(-2, -2, 1, 10);
  g().SetColor(2);
  g().Line(-10, 2, 20, 2);
  EXPECT_EQ(bench.Picture(0, 0, 8, 6), Rows({".........", ".........", "...11....", "...11....",
                                             "...2222..", ".........", "........."}));
  g().SetViewPort(3, 2, 6, 4, false);
  g().Bar(-2, -2, -1, -1);  // outside the viewport, but on the screen
  EXPECT_EQ(bench.Picture(0, 0, 2, 1), Rows({".11", ".11"}));
}

// ---- text

TEST_F(Draw, TextDrawsOnlyTheGlyphsSetPixels) {
  bench.Paint([](int, int) { return 2; });
  g().SetViewPort(100, 50, 300, 200, true);
  g().OutTextXY(1, 2, "A\xE1");
  for (int i = 0; i < 2; ++i) {
    // The second character is above 0x7F, so it would be negative where char is signed; the glyph
    // lookup has to treat it as 0xE1.
    const auto& glyph = Glyph8x8(i == 0 ? 'A' : 0xE1);
    for (int r = 0; r < 8; ++r) {
      for (int b = 0; b < 8; ++b) {
        const bool set = ((glyph[r] >> (7 - b)) & 1) != 0;
        EXPECT_EQ(bench.machine.screen().Get(101 + 8 * i + b, 52 + r), set ? 15 : 2);
      }
    }
  }
  EXPECT_EQ(bench.machine.screen().Get(117, 52), 2);  // nothing after the text
}

TEST_F(Draw, TextIsClippedWholeCharacters) {
  g().SetViewPort(0, 0, 20, 20, true);
  g().OutTextXY(0, 0, "\xDB\xDB\xDB");  // full blocks at x 0, 8, 16 (past 20)
  g().OutTextXY(-4, 10, "\xDB\xDB");    // the first crosses the left edge
  g().OutTextXY(0, 15, "\xDB");         // crosses the bottom edge
  std::string expected;
  for (int y = 0; y <= 22; ++y) {
    std::string row;
    for (int x = 0; x <= 24; ++x) {
      // The third block of the first call would end at x 23 and is dropped whole. In the second
      // call the first block is dropped too, but still moves the next one on by 8, to x 4 to 11.
      const bool lit = (y <= 7 && x <= 15) || (y >= 10 && y <= 17 && x >= 4 && x <= 11);
      row += lit ? 'F' : '.';
    }
    expected += row + "\n";
  }
  EXPECT_EQ(bench.Picture(0, 0, 24, 22), expected);
}

TEST_F(Draw, UnclippedTextStopsOnlyAtTheScreenEdge) {
  g().SetViewPort(0, 0, 20, 20, false);
  g().OutTextXY(14, 0, "\xDB");
  EXPECT_EQ(bench.Picture(14, 0, 21, 0), "FFFFFFFF\n");
  // This block would end at x 643 and the next one at y 483. Each is left out entirely, not cut at
  // the edge.
  g().OutTextXY(636, 100, "\xDB");  // would run off the screen
  g().OutTextXY(0, 476, "\xDB");
  EXPECT_EQ(bench.Picture(632, 100, 639, 100), "........\n");
  EXPECT_EQ(bench.Picture(0, 476, 7, 479), Rows({"........", "........", "........", "........"}));
}

TEST_F(Draw, TextIgnoresTheWriteMode) {
  g().SetWriteMode(XORPut);
  g().OutTextXY(0, 0, "\xDB");
  // In XOR the second block would erase the first.
  g().OutTextXY(0, 0, "\xDB");
  EXPECT_EQ(g().GetPixel(3, 3), 15);
}

}  // namespace
}  // namespace px
