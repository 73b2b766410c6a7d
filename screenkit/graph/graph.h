#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pc/graphics_modes.h"
#include "platform/pc/machine.h"
#include "screenkit/graph/fill_patterns.h"

// The BGI graphics interface under its published names, drawing colour
// numbers into the machine's screen. Coordinates are viewport-relative
// pixels, rectangle corners inclusive.
//
// Until InitGraph has succeeded (and again after CloseGraph) every call that
// draws, reads the screen or the drawing settings, GetMaxX/GetMaxY/GetMaxColor
// included, writes "BGI Error: Graphics not initialized (use InitGraph)" on the
// console and ends the program with exit code 1. RegisterBGIdriver,
// DetectGraph, InitGraph, CloseGraph, GraphResult, initialized() and
// mode_info() work in either state.
//
// Colours are cut to the bits of the current mode (colour & GetMaxColor), as
// the adapter's planes keep only those bits.
namespace px {

enum GraphError : int {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grInvalidMode = -10,
  grError = -11,
};

enum FillPattern : int {
  EmptyFill = 0,
  SolidFill = 1,
  LineFill = 2,
  LtSlashFill = 3,
  SlashFill = 4,
  BkSlashFill = 5,
  LtBkSlashFill = 6,
  HatchFill = 7,
  XHatchFill = 8,
  InterleaveFill = 9,
  WideDotFill = 10,
  CloseDotFill = 11,
  UserFill = 12,
};
enum LineStyle : int { SolidLn = 0, DottedLn = 1, CenterLn = 2, DashedLn = 3, UserBitLn = 4 };
enum LineWidth : int { NormWidth = 1, ThickWidth = 3 };
enum WriteMode : int { CopyPut = 0, XORPut = 1, OrPut = 2, AndPut = 3, NotPut = 4 };

struct ViewPortType {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
};

// The driver images linked into the suite's programs, in the order they
// register them: CGA (CGA, MCGA), EGAVGA (EGA, EGA64, EGA monochrome, VGA),
// HERC, ATT and PC3270. No IBM 8514 driver is linked in.
inline constexpr int kLinkedDrivers[] = {kCGA, kEGA, kHercMono, kATT400, kPC3270};

class Graph {
 public:
  explicit Graph(Machine& machine);

  // Makes a linked-in driver known (CGA serves CGA and MCGA; EGAVGA serves EGA,
  // EGA64, EGAMono and VGA; HERC; ATT; PC3270). Returns the driver number, or a
  // negative GraphError.
  int RegisterBGIdriver(int driver);
  // Registers every driver of kLinkedDrivers; the results are not looked at.
  void RegisterLinkedDrivers();
  // The machine's adapter: its driver and highest mode.
  void DetectGraph(int& driver, int& mode);
  // Starts a mode: screen cleared, whole-screen viewport, defaults. kDetect
  // detects first and hands back the driver and mode found. Failures, checked
  // in this order, set GraphResult and driver to the error and change nothing
  // else (the screen stays as it was):
  //   grInvalidDriver  no such driver number
  //   grFileNotFound   its driver is not registered (no driver is ever read
  //                    from disk, whatever the path)
  //   grInvalidMode    no such mode number for the driver
  //   grNotDetected    the adapter cannot show the mode (the driver finds no
  //                    hardware for it)
  void InitGraph(int& driver, int& mode, std::string_view path_to_driver);
  // Back to the text screen. Does nothing when graphics is not initialised.
  void CloseGraph();
  // The last error, reset to grOk by reading it.
  int GraphResult();
  bool initialized() const;

  int GetMaxX() const;
  int GetMaxY() const;
  int GetMaxColor() const;
  const ModeInfo* mode_info() const;

  void SetColor(int colour);
  int GetColor() const;
  // A pattern outside EmptyFill..UserFill sets grError and changes nothing.
  // UserFill takes the pattern last given to SetFillPattern (all set at start).
  void SetFillStyle(int pattern, int colour);
  void SetFillPattern(const FillBits& pattern, int colour);
  // Patterns are 16 bits, bit 15 for the first pixel of a line; the pattern
  // argument counts only for UserBitLn. A style outside 0..4 or a thickness
  // other than NormWidth or ThickWidth sets grError and changes nothing.
  void SetLineStyle(int style, uint16_t pattern, int thickness);
  // For Line and Rectangle only. XORPut and AndPut draw in XOR, CopyPut, OrPut
  // and NotPut copy, as the old library mapped them; others set grError.
  void SetWriteMode(int mode);

  // Whole screen to colour 0, current position (0, 0); the viewport stays.
  void ClearDevice();
  // The viewport to colour 0, current position (0, 0).
  void ClearViewPort();
  void MoveTo(int x, int y);
  int GetX() const;
  int GetY() const;
  // Always copies; clipped to the viewport when clipping is on.
  void PutPixel(int x, int y, int colour);
  // PutPixel(x + i, y + j, colours[i * column_step + j]) for every i below
  // width and j below height, in one call: the colours given column by column,
  // column_step bytes apart. Nothing is drawn when width or height is 0 or less.
  void PutPixelColumns(int x, int y, int width, int height, const uint8_t* colours,
                       size_t column_step);
  // Reads are not clipped by the viewport; pixels off the screen read 0.
  int GetPixel(int x, int y);
  // Bresenham from (x1, y1) to (x2, y2), both ends drawn, in the current colour,
  // line style and write mode; the pattern starts afresh with each line.
  void Line(int x1, int y1, int x2, int y2);
  // Four lines; every outline pixel is drawn exactly once, so drawing the same
  // rectangle twice in XOR restores the screen.
  void Rectangle(int x1, int y1, int x2, int y2);
  // Fills with the fill pattern and colour, no outline, always in copy mode;
  // reversed corners are swapped.
  void Bar(int x1, int y1, int x2, int y2);
  // Bar, then in copy mode the outline in the current colour and line style,
  // the right side at depth pixels up and right, and the top when top is set.
  void Bar3D(int x1, int y1, int x2, int y2, int depth, bool top);
  // The 8 x 8 font, the text's top-left corner at (x, y), only the set pixels
  // of each glyph drawn, in copy mode. A character that would cross the
  // viewport edge (the screen edge when clipping is off) is left out whole.
  void OutTextXY(int x, int y, std::string_view text);

  void GetViewSettings(ViewPortType& viewport) const;
  // Screen coordinates. Corners outside the screen or reversed set grError
  // and keep the old viewport; otherwise the current position goes to (0, 0).
  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);

  // Bytes of the image block for the rectangle in the current mode's layout;
  // 0 (and grError) when it would need 64 KB or more.
  unsigned ImageSize(int x1, int y1, int x2, int y2);
  // Reversed corners are swapped. The screen is read whether or not the
  // rectangle lies in the viewport; pixels off the screen read 0. A rectangle
  // needing 64 KB or more sets grError and writes nothing.
  void GetImage(int x1, int y1, int x2, int y2, uint8_t* bitmap);
  // Op is a WriteMode: CopyPut, XORPut, OrPut, AndPut or NotPut (the block
  // inverted, copied). The image is cut at the right and bottom edges of the
  // viewport (of the screen when clipping is off); an image whose top-left
  // corner lies above or left of that area is not drawn at all. An unknown op
  // sets grError and draws nothing. The block's own width and height words
  // say how many bytes are read: it must come from GetImage in this mode.
  void PutImage(int x, int y, const uint8_t* bitmap, int op);

 private:
  struct Area {
    int x1, y1, x2, y2;  // screen pixels, inclusive
  };
  void RequireInit() const;
  void ResetSettings();
  Area ClipArea() const;
  // The rectangle with corners (x1, y1) and (x2, y2) in viewport coordinates,
  // as screen pixels with its corners in order: left top, right bottom.
  Area ScreenArea(int x1, int y1, int x2, int y2) const;
  uint8_t MaskColour(int colour) const;
  void DrawLine(int x1, int y1, int x2, int y2, bool xor_mode);
  void DrawRectangle(const Area& area, bool xor_mode);
  bool xor_lines() const { return (s_.write_mode & 1) != 0; }

  Machine& machine_;
  struct Settings {
    bool initialized = false;
    const ModeInfo* mode = nullptr;
    int result = grOk;
    unsigned registered = 0;  // bit per driver number
    int colour = 0;
    int fill_pattern = SolidFill;
    int fill_colour = 0;
    FillBits user_fill = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    int line_style = SolidLn;
    uint16_t line_pattern = 0xFFFF;
    int line_thickness = NormWidth;
    int write_mode = CopyPut;
    int cp_x = 0, cp_y = 0;
    ViewPortType viewport;
  } s_;
};

}  // namespace px
