/*
 * Turns viewport-relative calls into colour bytes on the machine's screen. Coordinates are moved
 * by the viewport origin and held to ClipArea, while GetPixel looks only at the screen edges.
 * Line, Rectangle and the edges of Bar3D all end in DrawLine, which takes screen coordinates.
 * Apart from PutPixel, which uses Screen::Set, the drawing code writes straight into the rows and
 * must then report the area with Touch, or the change goes unreported.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "screenkit/graph/font8x8.h"
#include "screenkit/graph/graph.h"
#include "screenkit/graph/graph_detail.h"

namespace px {

using graph_detail::Clamp16;

void Graph::PutPixel(int x, int y, int colour) {
  RequireInit();
  const int ax = s_.viewport.x1 + Clamp16(x);
  const int ay = s_.viewport.y1 + Clamp16(y);
  const Area a = ClipArea();
  if (ax < a.x1 || ax > a.x2 || ay < a.y1 || ay > a.y2) return;
  machine_.screen().Set(ax, ay, MaskColour(colour));
}

void Graph::PutPixelColumns(int x, int y, int width, int height, const uint8_t* colours,
                            size_t column_step) {
  RequireInit();
  if (width <= 0 || height <= 0) return;
  // The block's part inside the clip area, as first and last column and row.
  // A coordinate PutPixel would saturate lies far off the screen, so the
  // saturation never changes which pixels are drawn.
  const Area a = ClipArea();
  // x and y are not clamped here, so the sums are done in 64 bits, where no int values can
  // overflow them.
  const int64_t left = int64_t{s_.viewport.x1} + x;
  const int64_t top = int64_t{s_.viewport.y1} + y;
  // With the clip area starting at 0, x = -3 and width 8 give left = -3, i1 = 3 and i2 = 7:
  // columns 3 to 7 of the block land on screen columns 0 to 4.
  const int64_t i1 = std::max<int64_t>(0, a.x1 - left);
  const int64_t i2 = std::min<int64_t>(width - 1, a.x2 - left);
  const int64_t j1 = std::max<int64_t>(0, a.y1 - top);
  const int64_t j2 = std::min<int64_t>(height - 1, a.y2 - top);
  if (i1 > i2 || j1 > j2) return;
  Screen& screen = machine_.screen();
  // Gives the mode's colour mask once for the whole block, 15 in a mode of 16 colours.
  const uint8_t mask = MaskColour(0xFF);
  for (int64_t j = j1; j <= j2; ++j) {
    uint8_t* row = screen.Row(static_cast<int>(top + j));
    const uint8_t* column = colours + static_cast<size_t>(j);
    for (int64_t i = i1; i <= i2; ++i) {
      // The source runs down the columns while the screen runs along the rows: with a column_step
      // of 10, the pixel at i = 2, j = 3 is colours[23].
      row[left + i] = column[static_cast<size_t>(i) * column_step] & mask;
    }
  }
  screen.Touch({static_cast<int>(left + i1), static_cast<int>(top + j1),
                static_cast<int>(i2 - i1 + 1), static_cast<int>(j2 - j1 + 1)});
}

int Graph::GetPixel(int x, int y) {
  RequireInit();
  const int ax = s_.viewport.x1 + Clamp16(x);
  const int ay = s_.viewport.y1 + Clamp16(y);
  const Screen& screen = machine_.screen();
  if (ax < 0 || ay < 0 || ax >= screen.width() || ay >= screen.height()) return 0;
  return screen.Get(ax, ay);
}

// Screen coordinates from here on.
void Graph::DrawLine(int x1, int y1, int x2, int y2, bool xor_mode) {
  const Area a = ClipArea();
  const bool thick = s_.line_thickness == ThickWidth;
  const int margin = thick ? 1 : 0;
  // A line whose box, margin included, misses the clip area is dropped before any stepping, and no
  // change is reported for it.
  if (std::max(x1, x2) + margin < a.x1 || std::min(x1, x2) - margin > a.x2 ||
      std::max(y1, y2) + margin < a.y1 || std::min(y1, y2) - margin > a.y2) {
    return;
  }
  Screen& screen = machine_.screen();
  const uint8_t colour = static_cast<uint8_t>(s_.colour);
  // A line may cross the clip area, so every pixel is tested on its own; this also keeps the
  // direct row access within the screen.
  auto plot = [&](int x, int y) {
    if (x < a.x1 || x > a.x2 || y < a.y1 || y > a.y2) return;
    uint8_t& pixel = screen.Row(y)[x];
    pixel = xor_mode ? static_cast<uint8_t>(pixel ^ colour) : colour;
  };

  // dy is kept negative, so err holds the balance between the two directions. From (0, 0) to (3,
  // 1), dx = 3, dy = -1 and err = 2; the loop visits (0, 0), (1, 0), (2, 1) and (3, 1).
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  const bool x_major = dx >= -dy;
  int err = dx + dy;
  int x = x1;
  int y = y1;
  // step also counts pixels that are clipped or left blank by the pattern, so the dashes stay in
  // place wherever the clip edge falls.
  for (unsigned step = 0;; ++step) {
    if ((s_.line_pattern & (0x8000u >> (step & 15))) != 0) {
      plot(x, y);
      // ThickWidth adds a pixel on each side across the main direction.
      if (thick && x_major) {
        plot(x, y - 1);
        plot(x, y + 1);
      } else if (thick) {
        plot(x - 1, y);
        plot(x + 1, y);
      }
    }
    // Tested after plotting, so the last point is drawn and a line of one point still gives one
    // pixel.
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  // The box is passed uncut, so it can reach beyond the clip area. The margin is added on all four
  // sides, although thick lines widen only across their main direction.
  screen.Touch({std::min(x1, x2) - margin, std::min(y1, y2) - margin,
                std::abs(x2 - x1) + 1 + 2 * margin, std::abs(y2 - y1) + 1 + 2 * margin});
}

// The sides are one pixel short at both ends, so each corner belongs to the
// top or bottom line only.
void Graph::DrawRectangle(const Area& area, bool xor_mode) {
  const auto [x1, y1, x2, y2] = area;
  // A flat rectangle is a single line; drawing its top and bottom separately would hit the same
  // pixels twice and cancel them in XOR.
  if (x1 == x2 || y1 == y2) {
    DrawLine(x1, y1, x2, y2, xor_mode);
    return;
  }
  DrawLine(x1, y1, x2, y1, xor_mode);
  DrawLine(x1, y2, x2, y2, xor_mode);
  // With y from 10 to 11 no row lies between the corners, and the sides would run backwards from
  // 11 to 10, drawing the corners a second time. From 10 to 12 each side is the one pixel at 11.
  if (y2 - y1 > 1) {
    DrawLine(x1, y1 + 1, x1, y2 - 1, xor_mode);
    DrawLine(x2, y1 + 1, x2, y2 - 1, xor_mode);
  }
}

void Graph::Line(int x1, int y1, int x2, int y2) {
  RequireInit();
  const int ox = s_.viewport.x1;
  const int oy = s_.viewport.y1;
  DrawLine(ox + Clamp16(x1), oy + Clamp16(y1), ox + Clamp16(x2), oy + Clamp16(y2), xor_lines());
}

void Graph::Rectangle(int x1, int y1, int x2, int y2) {
  RequireInit();
  DrawRectangle(ScreenArea(x1, y1, x2, y2), xor_lines());
}

void Graph::Bar(int x1, int y1, int x2, int y2) {
  RequireInit();
  auto [ax1, ay1, ax2, ay2] = ScreenArea(x1, y1, x2, y2);
  const Area a = ClipArea();
  ax1 = std::max(ax1, a.x1);
  ay1 = std::max(ay1, a.y1);
  ax2 = std::min(ax2, a.x2);
  ay2 = std::min(ay2, a.y2);
  if (ax1 > ax2 || ay1 > ay2) return;

  const FillBits& pattern =
      s_.fill_pattern == UserFill ? s_.user_fill : *PredefinedFill(s_.fill_pattern);
  const uint8_t colour = static_cast<uint8_t>(s_.fill_colour);
  Screen& screen = machine_.screen();
  const size_t count = static_cast<size_t>(ax2 - ax1) + 1;
  for (int y = ay1; y <= ay2; ++y) {
    uint8_t* row = screen.Row(y) + ax1;
    const uint8_t bits = pattern[y & 7];
    // Rows that are all set or all clear are filled in one go, with the same result as the loop
    // below.
    if (bits == 0xFF) {
      std::memset(row, colour, count);
    } else if (bits == 0x00) {
      std::memset(row, 0, count);
    } else {
      // The bit is chosen by the screen column: x = 10 gives 10 & 7 = 2 and so the mask 0x20.
      for (int x = ax1; x <= ax2; ++x) {
        *row++ = (bits & (0x80 >> (x & 7))) != 0 ? colour : 0;
      }
    }
  }
  screen.Touch({ax1, ay1, ax2 - ax1 + 1, ay2 - ay1 + 1});
}

void Graph::Bar3D(int x1, int y1, int x2, int y2, int depth, bool top) {
  RequireInit();
  Bar(x1, y1, x2, y2);
  // The outline needs the uncut corners. With the clipped ones from Bar, edges would appear along
  // the clip border where the bar has none.
  const Area area = ScreenArea(x1, y1, x2, y2);
  const auto [ax1, ay1, ax2, ay2] = area;
  const int d = Clamp16(depth);
  DrawRectangle(area, false);
  if (top) {
    DrawLine(ax1, ay1, ax1 + d, ay1 - d, false);
    DrawLine(ax1 + d, ay1 - d, ax2 + d, ay1 - d, false);
    DrawLine(ax2 + d, ay1 - d, ax2, ay1, false);
  }
  // At depth 0 these lines would only go over the right side again. For corners (100, 100) and
  // (150, 140) with depth 10, the far edge runs from (160, 90) to (160, 130).
  if (d != 0) {
    DrawLine(ax2 + d, ay1 - d, ax2 + d, ay2 - d, false);
    DrawLine(ax2 + d, ay2 - d, ax2, ay2, false);
  }
}

void Graph::OutTextXY(int x, int y, std::string_view text) {
  RequireInit();
  const int ax = s_.viewport.x1 + Clamp16(x);
  const int ay = s_.viewport.y1 + Clamp16(y);
  const Area a = ClipArea();
  // All characters share the same rows, so if one row of the line falls outside, nothing is drawn:
  // with the bottom edge at 479, 472 is the last ay that works.
  if (ay < a.y1 || ay + kGlyphHeight - 1 > a.y2) return;
  Screen& screen = machine_.screen();
  const uint8_t colour = static_cast<uint8_t>(s_.colour);
  int cx = ax;
  for (const char ch : text) {
    // Past the right edge no later character can fit, so the loop ends. One cut at the left is
    // skipped but still moves cx, which keeps the rest of the text in place.
    if (cx > a.x2) break;
    if (cx >= a.x1 && cx + kGlyphWidth - 1 <= a.x2) {
      const auto& glyph = Glyph8x8(static_cast<uint8_t>(ch));
      for (int r = 0; r < kGlyphHeight; ++r) {
        const uint8_t bits = glyph[r];
        if (bits == 0) continue;
        uint8_t* row = screen.Row(ay + r) + cx;
        for (int b = 0; b < kGlyphWidth; ++b) {
          if ((bits & (0x80 >> b)) != 0) row[b] = colour;
        }
      }
    }
    cx += kGlyphWidth;
  }
  // The width counts skipped characters too: five characters, all passed by the loop, give 40
  // pixels.
  screen.Touch({ax, ay, cx - ax, kGlyphHeight});
}

}  // namespace px
