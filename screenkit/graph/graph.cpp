#include "screenkit/graph/graph.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/little_endian.h"
#include "screenkit/graph/font8x8.h"
#include "screenkit/graph/image_block.h"

namespace px {
namespace {

constexpr std::string_view kNotInitialized = "BGI Error: Graphics not initialized (use InitGraph)";
constexpr size_t kMaxImageBytes = 0xFFFF;

// Bit 15 of a line pattern is the first pixel.
constexpr uint16_t kLinePatterns[] = {
    0xFFFF,  // SolidLn
    0xCCCC,  // DottedLn
    0xFC78,  // CenterLn
    0xF8F8,  // DashedLn
};

constexpr unsigned Bit(int driver) { return 1u << driver; }

// The drivers one linked-in driver image serves.
unsigned ServedBy(int driver) {
  switch (driver) {
    case kCGA:
    case kMCGA: return Bit(kCGA) | Bit(kMCGA);  // CGA.BGI
    case kEGA:
    case kEGA64:
    case kEGAMono:
    case kVGA: return Bit(kEGA) | Bit(kEGA64) | Bit(kEGAMono) | Bit(kVGA);  // EGAVGA.BGI
    case kHercMono: return Bit(kHercMono);                                  // HERC.BGI
    case kATT400: return Bit(kATT400);                                      // ATT.BGI
    case kPC3270: return Bit(kPC3270);                                      // PC3270.BGI
    default: return 0;
  }
}

// Coordinates are signed 16-bit on the old machine; wider values saturate, so
// no sum of a coordinate and a viewport origin can overflow.
int Clamp16(int v) { return std::clamp(v, -32768, 32767); }

}  // namespace

Graph::Graph(Machine& machine) : machine_(machine) {}

void Graph::RequireInit() const {
  if (s_.initialized) return;
  machine_.console().Line(kNotInitialized);
  Halt(1);
}

int Graph::RegisterBGIdriver(int driver) {
  const unsigned served = ServedBy(driver);
  if (served == 0) {
    s_.result = grInvalidDriver;
    return grInvalidDriver;
  }
  s_.registered |= served;
  return driver;
}

void Graph::DetectGraph(int& driver, int& mode) {
  const DetectedMode detected = DetectAdapter(machine_.adapter());
  driver = detected.driver;
  mode = detected.mode;
}

void Graph::InitGraph(int& driver, int& mode, std::string_view /*path_to_driver*/) {
  int wanted_driver = driver;
  int wanted_mode = mode;
  if (wanted_driver == kDetect) DetectGraph(wanted_driver, wanted_mode);

  const ModeInfo* info = nullptr;
  int error = grOk;
  if (wanted_driver < kCGA || wanted_driver > kPC3270) {
    error = grInvalidDriver;
  } else if ((s_.registered & Bit(wanted_driver)) == 0) {
    error = grFileNotFound;
  } else if ((info = FindMode(wanted_driver, wanted_mode)) == nullptr) {
    error = grInvalidMode;
  } else if (!AdapterShows(machine_.adapter(), wanted_driver, wanted_mode)) {
    error = grNotDetected;
  }
  if (error != grOk) {
    s_.result = error;
    driver = error;
    return;
  }

  driver = wanted_driver;
  mode = wanted_mode;
  s_.mode = info;
  s_.initialized = true;
  s_.result = grOk;
  ResetSettings();
  machine_.screen().SetGraphicsMode(info->width, info->height, info->palette);
}

// GraphDefaults: what every InitGraph starts with.
void Graph::ResetSettings() {
  const int max_colour = s_.mode->colors - 1;
  s_.colour = max_colour;
  s_.fill_pattern = SolidFill;
  s_.fill_colour = max_colour;
  s_.user_fill.fill(0xFF);
  s_.line_style = SolidLn;
  s_.line_pattern = 0xFFFF;
  s_.line_thickness = NormWidth;
  s_.write_mode = CopyPut;
  s_.cp_x = 0;
  s_.cp_y = 0;
  s_.viewport = {0, 0, s_.mode->width - 1, s_.mode->height - 1, true};
}

void Graph::CloseGraph() {
  if (!s_.initialized) return;
  s_.initialized = false;
  s_.mode = nullptr;
  machine_.screen().SetTextMode();
}

int Graph::GraphResult() { return std::exchange(s_.result, grOk); }

bool Graph::initialized() const { return s_.initialized; }

int Graph::GetMaxX() const {
  RequireInit();
  return s_.mode->width - 1;
}

int Graph::GetMaxY() const {
  RequireInit();
  return s_.mode->height - 1;
}

int Graph::GetMaxColor() const {
  RequireInit();
  return s_.mode->colors - 1;
}

const ModeInfo* Graph::mode_info() const { return s_.mode; }

uint8_t Graph::MaskColour(int colour) const {
  return static_cast<uint8_t>(colour & (s_.mode->colors - 1));
}

void Graph::SetColor(int colour) {
  RequireInit();
  s_.colour = MaskColour(colour);
}

int Graph::GetColor() const {
  RequireInit();
  return s_.colour;
}

void Graph::SetFillStyle(int pattern, int colour) {
  RequireInit();
  if (pattern != UserFill && PredefinedFill(pattern) == nullptr) {
    s_.result = grError;
    return;
  }
  s_.fill_pattern = pattern;
  s_.fill_colour = MaskColour(colour);
}

void Graph::SetFillPattern(const FillBits& pattern, int colour) {
  RequireInit();
  s_.user_fill = pattern;
  s_.fill_pattern = UserFill;
  s_.fill_colour = MaskColour(colour);
}

void Graph::SetLineStyle(int style, uint16_t pattern, int thickness) {
  RequireInit();
  if (style < SolidLn || style > UserBitLn || (thickness != NormWidth && thickness != ThickWidth)) {
    s_.result = grError;
    return;
  }
  s_.line_style = style;
  s_.line_pattern = style == UserBitLn ? pattern : kLinePatterns[style];
  s_.line_thickness = thickness;
}

void Graph::SetWriteMode(int mode) {
  RequireInit();
  if (mode < CopyPut || mode > NotPut) {
    s_.result = grError;
    return;
  }
  s_.write_mode = mode;
}

Graph::Area Graph::ClipArea() const {
  if (s_.viewport.clip) return {s_.viewport.x1, s_.viewport.y1, s_.viewport.x2, s_.viewport.y2};
  return {0, 0, s_.mode->width - 1, s_.mode->height - 1};
}

void Graph::ClearDevice() {
  RequireInit();
  Screen& screen = machine_.screen();
  std::memset(screen.Row(0), 0, static_cast<size_t>(screen.width()) * screen.height());
  screen.Touch();
  s_.cp_x = 0;
  s_.cp_y = 0;
}

void Graph::ClearViewPort() {
  RequireInit();
  Screen& screen = machine_.screen();
  const ViewPortType& v = s_.viewport;
  for (int y = v.y1; y <= v.y2; ++y) std::memset(screen.Row(y) + v.x1, 0, v.x2 - v.x1 + 1);
  screen.Touch();
  s_.cp_x = 0;
  s_.cp_y = 0;
}

void Graph::MoveTo(int x, int y) {
  RequireInit();
  s_.cp_x = Clamp16(x);
  s_.cp_y = Clamp16(y);
}

int Graph::GetX() const {
  RequireInit();
  return s_.cp_x;
}

int Graph::GetY() const {
  RequireInit();
  return s_.cp_y;
}

void Graph::PutPixel(int x, int y, int colour) {
  RequireInit();
  const int ax = s_.viewport.x1 + Clamp16(x);
  const int ay = s_.viewport.y1 + Clamp16(y);
  const Area a = ClipArea();
  if (ax < a.x1 || ax > a.x2 || ay < a.y1 || ay > a.y2) return;
  machine_.screen().Set(ax, ay, MaskColour(colour));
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
  if (std::max(x1, x2) + margin < a.x1 || std::min(x1, x2) - margin > a.x2 ||
      std::max(y1, y2) + margin < a.y1 || std::min(y1, y2) - margin > a.y2) {
    return;
  }
  Screen& screen = machine_.screen();
  const uint8_t colour = static_cast<uint8_t>(s_.colour);
  auto plot = [&](int x, int y) {
    if (x < a.x1 || x > a.x2 || y < a.y1 || y > a.y2) return;
    uint8_t& pixel = screen.Row(y)[x];
    pixel = xor_mode ? static_cast<uint8_t>(pixel ^ colour) : colour;
  };

  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  const bool x_major = dx >= -dy;
  int err = dx + dy;
  int x = x1;
  int y = y1;
  for (unsigned step = 0;; ++step) {
    if (s_.line_pattern & (0x8000u >> (step & 15))) {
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
  screen.Touch();
}

// The sides are one pixel short at both ends, so each corner belongs to the
// top or bottom line only.
void Graph::DrawRectangle(int x1, int y1, int x2, int y2, bool xor_mode) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) {
    DrawLine(x1, y1, x2, y2, xor_mode);
    return;
  }
  DrawLine(x1, y1, x2, y1, xor_mode);
  DrawLine(x1, y2, x2, y2, xor_mode);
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
  const int ox = s_.viewport.x1;
  const int oy = s_.viewport.y1;
  DrawRectangle(ox + Clamp16(x1), oy + Clamp16(y1), ox + Clamp16(x2), oy + Clamp16(y2),
                xor_lines());
}

void Graph::Bar(int x1, int y1, int x2, int y2) {
  RequireInit();
  int ax1 = s_.viewport.x1 + Clamp16(x1);
  int ay1 = s_.viewport.y1 + Clamp16(y1);
  int ax2 = s_.viewport.x1 + Clamp16(x2);
  int ay2 = s_.viewport.y1 + Clamp16(y2);
  if (ax1 > ax2) std::swap(ax1, ax2);
  if (ay1 > ay2) std::swap(ay1, ay2);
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
    if (bits == 0xFF) {
      std::memset(row, colour, count);
    } else if (bits == 0x00) {
      std::memset(row, 0, count);
    } else {
      for (int x = ax1; x <= ax2; ++x) {
        *row++ = (bits & (0x80 >> (x & 7))) ? colour : 0;
      }
    }
  }
  screen.Touch();
}

void Graph::Bar3D(int x1, int y1, int x2, int y2, int depth, bool top) {
  RequireInit();
  Bar(x1, y1, x2, y2);
  int ax1 = s_.viewport.x1 + Clamp16(x1);
  int ay1 = s_.viewport.y1 + Clamp16(y1);
  int ax2 = s_.viewport.x1 + Clamp16(x2);
  int ay2 = s_.viewport.y1 + Clamp16(y2);
  if (ax1 > ax2) std::swap(ax1, ax2);
  if (ay1 > ay2) std::swap(ay1, ay2);
  const int d = Clamp16(depth);
  DrawRectangle(ax1, ay1, ax2, ay2, false);
  if (top) {
    DrawLine(ax1, ay1, ax1 + d, ay1 - d, false);
    DrawLine(ax1 + d, ay1 - d, ax2 + d, ay1 - d, false);
    DrawLine(ax2 + d, ay1 - d, ax2, ay1, false);
  }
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
  if (ay < a.y1 || ay + kGlyphHeight - 1 > a.y2) return;
  Screen& screen = machine_.screen();
  const uint8_t colour = static_cast<uint8_t>(s_.colour);
  int cx = ax;
  for (const char ch : text) {
    if (cx > a.x2) break;
    if (cx >= a.x1 && cx + kGlyphWidth - 1 <= a.x2) {
      const auto& glyph = Glyph8x8(static_cast<uint8_t>(ch));
      for (int r = 0; r < kGlyphHeight; ++r) {
        const uint8_t bits = glyph[r];
        if (bits == 0) continue;
        uint8_t* row = screen.Row(ay + r) + cx;
        for (int b = 0; b < kGlyphWidth; ++b) {
          if (bits & (0x80 >> b)) row[b] = colour;
        }
      }
    }
    cx += kGlyphWidth;
  }
  screen.Touch();
}

void Graph::GetViewSettings(ViewPortType& viewport) const {
  RequireInit();
  viewport = s_.viewport;
}

void Graph::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  RequireInit();
  if (x1 < 0 || y1 < 0 || x2 >= s_.mode->width || y2 >= s_.mode->height || x1 > x2 || y1 > y2) {
    s_.result = grError;
    return;
  }
  s_.viewport = {x1, y1, x2, y2, clip};
  s_.cp_x = 0;
  s_.cp_y = 0;
}

unsigned Graph::ImageSize(int x1, int y1, int x2, int y2) {
  RequireInit();
  const int width = std::abs(Clamp16(x2) - Clamp16(x1)) + 1;
  const int height = std::abs(Clamp16(y2) - Clamp16(y1)) + 1;
  const size_t size = ImageBlockSize(s_.mode->layout, width, height);
  if (size > kMaxImageBytes) {
    s_.result = grError;
    return 0;
  }
  return static_cast<unsigned>(size);
}

void Graph::GetImage(int x1, int y1, int x2, int y2, uint8_t* bitmap) {
  RequireInit();
  int ax1 = s_.viewport.x1 + Clamp16(x1);
  int ay1 = s_.viewport.y1 + Clamp16(y1);
  int ax2 = s_.viewport.x1 + Clamp16(x2);
  int ay2 = s_.viewport.y1 + Clamp16(y2);
  if (ax1 > ax2) std::swap(ax1, ax2);
  if (ay1 > ay2) std::swap(ay1, ay2);
  const int width = ax2 - ax1 + 1;
  const int height = ay2 - ay1 + 1;
  const PixelLayout layout = s_.mode->layout;
  const size_t size = ImageBlockSize(layout, width, height);
  if (size > kMaxImageBytes) {
    s_.result = grError;
    return;
  }

  PutU16(bitmap, static_cast<uint16_t>(width - 1));
  PutU16(bitmap + 2, static_cast<uint16_t>(height - 1));
  const Screen& screen = machine_.screen();
  // The part of each row that lies on the screen; the rest reads colour 0.
  const int on_x1 = std::max(ax1, 0);
  const int on_x2 = std::min(ax2, screen.width() - 1);
  const size_t row_bytes = ImageRowBytes(layout, width);
  std::vector<uint8_t> pixels(static_cast<size_t>(width), 0);
  uint8_t* out = bitmap + kImageHeaderBytes;
  for (int y = ay1; y <= ay2; ++y, out += row_bytes) {
    if (y >= 0 && y < screen.height() && on_x1 <= on_x2) {
      std::memcpy(pixels.data() + (on_x1 - ax1), screen.Row(y) + on_x1, on_x2 - on_x1 + 1);
    } else {
      std::fill(pixels.begin(), pixels.end(), 0);
    }
    EncodeImageRow(layout, pixels.data(), width, out);
  }
  PutU16(out, 0);  // the reserved word
}

void Graph::PutImage(int x, int y, const uint8_t* bitmap, int op) {
  RequireInit();
  if (op < CopyPut || op > NotPut) {
    s_.result = grError;
    return;
  }
  const int ax = s_.viewport.x1 + Clamp16(x);
  const int ay = s_.viewport.y1 + Clamp16(y);
  const Area a = ClipArea();
  if (ax < a.x1 || ay < a.y1 || ax > a.x2 || ay > a.y2) return;

  const int width = GetU16(bitmap) + 1;
  const int height = GetU16(bitmap + 2) + 1;
  const int shown_width = std::min(width, a.x2 - ax + 1);
  const int shown_height = std::min(height, a.y2 - ay + 1);
  const PixelLayout layout = s_.mode->layout;
  const size_t row_bytes = ImageRowBytes(layout, width);
  const uint8_t mask = static_cast<uint8_t>(s_.mode->colors - 1);
  Screen& screen = machine_.screen();
  std::vector<uint8_t> pixels(static_cast<size_t>(width));
  const uint8_t* in = bitmap + kImageHeaderBytes;
  for (int r = 0; r < shown_height; ++r, in += row_bytes) {
    DecodeImageRow(layout, in, width, pixels.data());
    uint8_t* dst = screen.Row(ay + r) + ax;
    const uint8_t* src = pixels.data();
    switch (op) {
      case CopyPut:
        for (int i = 0; i < shown_width; ++i) dst[i] = src[i] & mask;
        break;
      case XORPut:
        for (int i = 0; i < shown_width; ++i) dst[i] = (dst[i] ^ src[i]) & mask;
        break;
      case OrPut:
        for (int i = 0; i < shown_width; ++i) dst[i] = (dst[i] | src[i]) & mask;
        break;
      case AndPut:
        for (int i = 0; i < shown_width; ++i) dst[i] = dst[i] & src[i] & mask;
        break;
      case NotPut:
        for (int i = 0; i < shown_width; ++i) dst[i] = ~src[i] & mask;
        break;
    }
  }
  screen.Touch();
}

}  // namespace px
