#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/pc/pointer_device.h"
#include "platform/pc/screen.h"
#include "platform/window/window_geometry.h"

// Turns the indexed screen into the picture a window shows: every colour
// number expanded through the mode's palette into 0xAARRGGBB, and the mouse
// pointer drawn over it (never into the screen). Work is done only for what
// changed since the last update.
namespace px {

// A graphics cursor as INT 33h function 9 takes it: 16 rows of a screen (AND)
// mask and a cursor (XOR) mask, bit 15 the leftmost pixel, and the hot spot.
struct PointerShape {
  std::array<uint16_t, 16> screen_mask;
  std::array<uint16_t, 16> cursor_mask;
  int hot_x = 0;
  int hot_y = 0;
};

// The driver's default arrow: white with a black outline, tip at (0, 0).
const PointerShape& DefaultArrow();

// What the pointer looks like in one picture.
struct PointerView {
  int x = 0;
  int y = 0;
  bool visible = false;
  bool operator==(const PointerView&) const = default;
};
PointerView ViewOf(const PointerDevice& pointer);

// The screen and pointer as a host last saw them. Note takes the pointer as
// it is to be drawn (hidden while outside the host's picture) and says whether
// either changed since the note before.
class ShownState {
 public:
  bool Note(const Screen& screen, const PointerDevice& pointer, bool pointer_inside);
  const PointerView& pointer() const { return pointer_; }

 private:
  uint64_t screen_version_ = 0;
  PointerView pointer_;
};

class Presenter {
 public:
  Presenter() : Presenter(DefaultArrow()) {}
  explicit Presenter(const PointerShape& shape);

  // Brings the picture up to date with the screen and the pointer. Returns
  // whether it changed; dirty_rects() then cover every pixel that did, and
  // dirty() is the rectangle around them. The text screen shows black at the
  // size of the last graphics mode (640 x 480 at first). The pointer's XOR
  // value is the mode's highest colour number.
  // With changed (the screen's TakeChanged since the last update), only those
  // areas are expanded again; without, a new screen version means all of it.
  bool Update(const Screen& screen, PointerView pointer, std::span<const PixelRect> changed);
  bool Update(const Screen& screen, PointerView pointer);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint32_t>& pixels() const { return picture_; }
  const uint32_t* Row(int y) const { return picture_.data() + static_cast<size_t>(y) * width_; }
  PixelRect dirty() const { return dirty_; }
  const std::vector<PixelRect>& dirty_rects() const { return dirty_rects_; }

 private:
  // A new mode, or the first picture: everything drawn afresh.
  void Restart(const Screen& screen, PointerView pointer, bool graphics);
  void TakeColours(const Screen& screen);
  void ExpandChanged(const Screen& screen, std::span<const PixelRect> changed);
  void ExpandAll(const Screen& screen);
  void MarkDirty(const PixelRect& area);
  void ExpandRect(const Screen& screen, const PixelRect& area);
  void DrawPointer(const Screen& screen, PointerView pointer);
  PixelRect PointerRect(PointerView pointer) const;

  PointerShape shape_;
  int width_ = 640;
  int height_ = 480;
  std::vector<uint32_t> picture_;
  std::array<uint32_t, 16> argb_{};
  uint8_t colour_mask_ = 15;

  bool first_ = true;
  bool graphics_ = false;
  int mode_w_ = 0, mode_h_ = 0;  // the screen's size at the last full update
  uint64_t screen_version_ = 0;
  PointerView drawn_;  // the pointer as it stands in picture_
  PixelRect dirty_;
  std::vector<PixelRect> dirty_rects_;
};

}  // namespace px
