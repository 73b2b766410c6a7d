#pragma once

#include <cstdint>
#include <string_view>

#include "platform/graphics_modes.h"
#include "platform/machine.h"

// The BGI graphics interface under its published names, drawing colour
// numbers into the machine's screen. Coordinates are viewport-relative
// pixels, rectangle corners inclusive.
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

enum FillPattern : int { EmptyFill = 0, SolidFill = 1 };
enum LineStyle : int { SolidLn = 0, DottedLn = 1, CenterLn = 2, DashedLn = 3, UserBitLn = 4 };
enum WriteMode : int { CopyPut = 0, XORPut = 1, OrPut = 2, AndPut = 3, NotPut = 4 };

struct ViewPortType {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
};

class Graph {
 public:
  explicit Graph(Machine& machine);

  // Makes a linked-in driver known (CGA serves CGA and MCGA; EGAVGA serves EGA,
  // EGA64, EGAMono and VGA; HERC; ATT; PC3270). Returns the driver number, or a
  // negative GraphError.
  int RegisterBGIdriver(int driver);
  // The machine's adapter: its driver and highest mode.
  void DetectGraph(int& driver, int& mode);
  // Starts a mode: screen cleared, whole-screen viewport, defaults. A driver
  // that is not registered, or a mode the adapter cannot show, fails and sets
  // GraphResult; graphics then stays uninitialised. kDetect detects first.
  void InitGraph(int& driver, int& mode, std::string_view path_to_driver);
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
  void SetFillStyle(int pattern, int colour);
  void SetLineStyle(int style, uint16_t pattern, int thickness);
  void SetWriteMode(int mode);

  void ClearDevice();
  void MoveTo(int x, int y);
  void PutPixel(int x, int y, int colour);
  int GetPixel(int x, int y);
  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Bar(int x1, int y1, int x2, int y2);
  void Bar3D(int x1, int y1, int x2, int y2, int depth, bool top);
  // The 8 x 8 font, the text's top-left corner at (x, y).
  void OutTextXY(int x, int y, std::string_view text);

  void GetViewSettings(ViewPortType& viewport) const;
  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);

  // Bytes of the image block for the rectangle in the current mode's layout;
  // 0 (and grError) when it would need 64 KB or more.
  unsigned ImageSize(int x1, int y1, int x2, int y2);
  void GetImage(int x1, int y1, int x2, int y2, uint8_t* bitmap);
  void PutImage(int x, int y, const uint8_t* bitmap, int op);

 private:
  void RequireInit() const;
  Machine& machine_;
  struct Settings {
    bool initialized = false;
    const ModeInfo* mode = nullptr;
    int result = grOk;
    unsigned registered = 0;  // bit per driver number
    int colour = 0;
    int fill_pattern = SolidFill;
    int fill_colour = 0;
    int line_style = SolidLn;
    uint16_t line_pattern = 0xFFFF;
    int line_thickness = 1;
    int write_mode = CopyPut;
    int cp_x = 0, cp_y = 0;
    ViewPortType viewport;
  } s_;
};

}  // namespace px
