/*
 * Keeps the state of the graphics layer: registered drivers, the running mode, the drawing
 * settings and the viewport. RegisterBGIdriver sets the bits that InitGraph asks for; InitGraph
 * then stores the mode, resets the settings from it and switches the screen. Methods that need a
 * mode call RequireInit first, because s_.mode is null until then and again after CloseGraph.
 * Refused arguments leave a code in s_.result, which GraphResult hands out once.
 */
#include "screenkit/graph/graph.h"

#include <cstring>
#include <utility>

#include "screenkit/graph/graph_detail.h"

namespace px {
namespace {

constexpr std::string_view kNotInitialized = "BGI Error: Graphics not initialized (use InitGraph)";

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
  // Naming one member of a group yields the bits of the whole group, so registering kVGA also lets
  // InitGraph accept kEGA.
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

}  // namespace

using graph_detail::Clamp16;

Graph::Graph(Machine& machine) : machine_(machine) {}

// Callers go on to read s_.mode without a null test, so they depend on Halt not returning.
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
  // Bits are only ever added; CloseGraph and ResetSettings leave them alone, so a registration
  // lasts through later mode changes.
  s_.registered |= served;
  return driver;
}

void Graph::RegisterLinkedDrivers() {
  for (int driver : kLinkedDrivers) RegisterBGIdriver(driver);
}

void Graph::DetectGraph(int& driver, int& mode) {
  const DetectedMode detected = DetectAdapter(machine_.adapter());
  driver = detected.driver;
  mode = detected.mode;
}

void Graph::InitGraph(int& driver, int& mode, std::string_view /*path_to_driver*/) {
  // Working on copies leaves the caller's mode untouched on failure, even when kDetect has already
  // found another one.
  int wanted_driver = driver;
  int wanted_mode = mode;
  if (wanted_driver == kDetect) DetectGraph(wanted_driver, wanted_mode);

  // Set by the third test of the chain below, so it is not null whenever error is still grOk at
  // the end.
  const ModeInfo* info = nullptr;
  int error = grOk;
  if (wanted_driver < kCGA || wanted_driver > kPC3270) {
    error = grInvalidDriver;
  } else if ((s_.registered & Bit(wanted_driver)) == 0) {
    // The range test must come before this one, because Bit shifts by the driver number and a
    // negative shift is undefined.
    error = grFileNotFound;
  } else if ((info = FindMode(wanted_driver, wanted_mode)) == nullptr) {
    error = grInvalidMode;
  } else if (!AdapterShows(machine_.adapter(), wanted_driver, wanted_mode)) {
    error = grNotDetected;
  }
  if (error != grOk) {
    s_.result = error;
    // This overwrites the number the caller passed in, so it has to be set again before another
    // try.
    driver = error;
    return;
  }

  driver = wanted_driver;
  mode = wanted_mode;
  s_.mode = info;
  s_.initialized = true;
  s_.result = grOk;
  // Must follow the assignment of s_.mode, from which the colours and the viewport are derived.
  ResetSettings();
  machine_.screen().SetGraphicsMode(info->width, info->height, info->palette, info->colors);
}

// GraphDefaults: what every InitGraph starts with.
void Graph::ResetSettings() {
  // Colour numbers start at 0, so a mode of 16 colours starts drawing and filling with 15.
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

// Calls that succeed do not clear an earlier error, except a successful InitGraph. An unread error
// therefore stays until then, or until a later error replaces it.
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

// The mask works only if the number of colours is a power of two: with 16 colours it is 15, so 17
// becomes 1 and -1 becomes 15. It reads s_.mode, so a mode must be running.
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
  // UserFill needs its own test because PredefinedFill gives nullptr for it. Refusing other
  // unknown numbers here lets Bar dereference the predefined pattern without checking.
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
  // The range test above guards this index: styles 0 to 3 have an entry in the table, while
  // UserBitLn (4) would lie past its end and takes the caller's pattern.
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

// With clipping off the screen edges still bound the area, which the drawing code relies on when
// it writes into rows directly.
Graph::Area Graph::ClipArea() const {
  if (s_.viewport.clip) return {s_.viewport.x1, s_.viewport.y1, s_.viewport.x2, s_.viewport.y2};
  return {0, 0, s_.mode->width - 1, s_.mode->height - 1};
}

// Corners are sorted after the shift: with the viewport's left edge at 100, x values 50 and 10
// become 150 and 110, returned as 110 and 150. The result is not clipped.
Graph::Area Graph::ScreenArea(int x1, int y1, int x2, int y2) const {
  int ax1 = s_.viewport.x1 + Clamp16(x1);
  int ay1 = s_.viewport.y1 + Clamp16(y1);
  int ax2 = s_.viewport.x1 + Clamp16(x2);
  int ay2 = s_.viewport.y1 + Clamp16(y2);
  if (ax1 > ax2) std::swap(ax1, ax2);
  if (ay1 > ay2) std::swap(ay1, ay2);
  return {ax1, ay1, ax2, ay2};
}

void Graph::ClearDevice() {
  RequireInit();
  Screen& screen = machine_.screen();
  // One memset for the whole screen relies on the rows lying one after another, each width bytes
  // long.
  std::memset(screen.Row(0), 0, static_cast<size_t>(screen.width()) * screen.height());
  screen.Touch();
  s_.cp_x = 0;
  s_.cp_y = 0;
}

void Graph::ClearViewPort() {
  RequireInit();
  Screen& screen = machine_.screen();
  const ViewPortType& v = s_.viewport;
  // No clipping is needed, since SetViewPort admits only ordered corners on the screen. Both edges
  // are included: x from 10 to 110 clears 101 bytes a row.
  for (int y = v.y1; y <= v.y2; ++y) std::memset(screen.Row(y) + v.x1, 0, v.x2 - v.x1 + 1);
  screen.Touch({v.x1, v.y1, v.x2 - v.x1 + 1, v.y2 - v.y1 + 1});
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

void Graph::GetViewSettings(ViewPortType& viewport) const {
  RequireInit();
  viewport = s_.viewport;
}

void Graph::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  RequireInit();
  // Everything is tested before the old viewport is replaced, because ClearViewPort and ClipArea
  // use the corners unchecked.
  if (x1 < 0 || y1 < 0 || x2 >= s_.mode->width || y2 >= s_.mode->height || x1 > x2 || y1 > y2) {
    s_.result = grError;
    return;
  }
  s_.viewport = {x1, y1, x2, y2, clip};
  s_.cp_x = 0;
  s_.cp_y = 0;
}

}  // namespace px
