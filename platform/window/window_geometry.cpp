/*
 * Works out in whole numbers where the 4:3 picture stands in a window, and converts positions
 * between window and screen pixels. The rectangle from FitPicture or PlacePicture is what
 * PrescaleFor and the two conversions take, so they agree only when given the same one. Nothing is
 * kept between calls.
 */
#include "platform/window/window_geometry.h"

#include <algorithm>
#include <cstdint>

namespace px {
namespace {

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Holds for a >= 0 and b > 0: 480 over 200 gives 679 / 200 = 3.
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// The intermediate texture stays within what every renderer takes.
constexpr int kMaxIntermediate = 8192;

// Needs extent and screen above zero. Window row 240 of a 480-row picture at origin 0, on a
// 200-row screen, gives 481 * 200 / 960 = 100.
int AxisToScreen(int window, int origin, int extent, int screen) {
  // Centre of the window pixel, in halves: 2 * (window - origin) + 1.
  const int64_t at = FloorDiv((2 * int64_t{window - origin} + 1) * screen, 2 * int64_t{extent});
  return static_cast<int>(std::clamp<int64_t>(at, 0, screen - 1));
}

// Takes the window pixel that holds the screen pixel's centre: row 199 of 200 in 480 rows gives
// 399 * 480 / 400 = 478, which AxisToScreen turns back into 199.
int AxisToWindow(int screen, int origin, int extent, int screens) {
  return origin + static_cast<int>((2 * int64_t{screen} + 1) * extent / (2 * int64_t{screens}));
}

int PrescaleAxis(int screen, int picture) {
  if (screen <= 0) return 1;
  const int64_t factor = std::max<int64_t>(1, CeilDiv(picture, screen));
  // For 200 rows in a 75000-row picture the factor wanted is 375, but 8192 / 200 caps it at 40.
  // The inner max keeps the cap from reaching 0 when the screen is larger than the limit.
  return static_cast<int>(std::min<int64_t>(factor, std::max(1, kMaxIntermediate / screen)));
}

}  // namespace

PixelRect FitPicture(int window_w, int window_h) {
  window_w = std::max(window_w, 1);
  window_h = std::max(window_h, 1);
  PixelRect picture;
  // Compares the window's shape with 4:3 without dividing: 641 x 481 gives 1923 <= 1924, so the
  // width decides and the height is 480.
  if (int64_t{window_w} * 3 <= int64_t{window_h} * 4) {
    picture.w = window_w;
    picture.h = std::max(1, static_cast<int>(int64_t{window_w} * 3 / 4));
  } else {
    picture.h = window_h;
    picture.w = std::max(1, static_cast<int>(int64_t{window_h} * 4 / 3));
  }
  picture.x = (window_w - picture.w) / 2;
  picture.y = (window_h - picture.h) / 2;
  return picture;
}

PixelRect PlacePicture(int window_w, int window_h, int screen_w) {
  // Also keeps the divisions below from a zero divisor: a width of 1 would make base_h 0.
  if (screen_w < 4) return FitPicture(window_w, window_h);
  const int base_h = screen_w * 3 / 4;
  const int factor = std::min(window_w / screen_w, window_h / base_h);
  if (factor < 1) return FitPicture(window_w, window_h);
  const int w = screen_w * factor;
  const int h = base_h * factor;
  return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

PixelRect FirstWindow(int screen_w, const PixelRect& usable, const WindowFrame& frame) {
  const int base_w = std::max(screen_w, 4);
  const int base_h = base_w * 3 / 4;
  const int room_w = usable.w - frame.left - frame.right;
  const int room_h = usable.h - frame.top - frame.bottom;
  // The room can be smaller than one picture, or even negative, hence the lower bound of 1.
  const int factor = std::max(1, std::min(room_w / base_w, room_h / base_h));
  PixelRect window{0, 0, base_w * factor, base_h * factor};
  const int outer_w = window.w + frame.left + frame.right;
  const int outer_h = window.h + frame.top + frame.bottom;
  // The frame is centred, then its left and top sizes are added to reach the inside. For 640 x 480
  // with a 24-row title and 1-pixel edges in 1280 x 720, y is (720 - 505) / 2 + 24 = 131.
  window.x = usable.x + std::max(0, (usable.w - outer_w) / 2) + frame.left;
  window.y = usable.y + std::max(0, (usable.h - outer_h) / 2) + frame.top;
  return window;
}

Prescale PrescaleFor(int screen_w, int screen_h, const PixelRect& picture) {
  return {PrescaleAxis(screen_w, picture.w), PrescaleAxis(screen_h, picture.h)};
}

ScreenPoint WindowToScreen(int window_x, int window_y, const PixelRect& picture, int screen_w,
                           int screen_h) {
  if (screen_w <= 0 || screen_h <= 0) return {};
  return {AxisToScreen(window_x, picture.x, picture.w, screen_w),
          AxisToScreen(window_y, picture.y, picture.h, screen_h)};
}

ScreenPoint ScreenToWindow(int screen_x, int screen_y, const PixelRect& picture, int screen_w,
                           int screen_h) {
  if (screen_w <= 0 || screen_h <= 0) return {picture.x, picture.y};
  screen_x = std::clamp(screen_x, 0, screen_w - 1);
  screen_y = std::clamp(screen_y, 0, screen_h - 1);
  return {AxisToWindow(screen_x, picture.x, picture.w, screen_w),
          AxisToWindow(screen_y, picture.y, picture.h, screen_h)};
}

}  // namespace px
