#pragma once

#include "platform/pc/pixel_rect.h"

// Where the emulated screen appears in the host window, and which screen
// pixel lies under a window position. Every mode is shown as the 4:3 picture
// its monitor showed, at the largest whole multiple the window allows (or
// shrunk to fit), centred, with black around it.
namespace px {

// The largest 4:3 rectangle that fits the window, centred (at least 1 x 1).
PixelRect FitPicture(int window_w, int window_h);

// Where the picture of a mode screen_w pixels wide stands in the window: the
// largest whole multiple (1 or more) of its 4:3 picture, screen_w x
// screen_w * 3 / 4, that fits, centred, so every screen pixel of a 640 x 480
// mode gets the same square of window pixels; a window too small even for
// one takes FitPicture.
PixelRect PlacePicture(int window_w, int window_h, int screen_w);

// The sizes of the frame a window manager puts around a window's inside.
struct WindowFrame {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  bool operator==(const WindowFrame&) const = default;
};

// The inside of the first window, on the desktop: the largest whole multiple
// (at least one) of the mode's 4:3 picture, screen_w x screen_w * 3 / 4, that
// fits the usable area together with its frame, centred in it; a window too
// large even at one stands with its frame at the area's top left corner.
PixelRect FirstWindow(int screen_w, const PixelRect& usable, const WindowFrame& frame);

// Whole-number nearest-neighbour factors for the intermediate picture: the
// smallest that make it at least as large as the picture on each axis, so the
// final linear step only shrinks (every screen row gets the same height).
struct Prescale {
  int x = 1;
  int y = 1;
  bool operator==(const Prescale&) const = default;
};
Prescale PrescaleFor(int screen_w, int screen_h, const PixelRect& picture);

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// The screen pixel under the centre of window pixel (window_x, window_y),
// clamped to the screen.
ScreenPoint WindowToScreen(int window_x, int window_y, const PixelRect& picture, int screen_w,
                           int screen_h);

// The window pixel nearest the centre of a screen pixel; WindowToScreen gives
// the screen pixel back whenever the picture is at least as large as the screen.
ScreenPoint ScreenToWindow(int screen_x, int screen_y, const PixelRect& picture, int screen_w,
                           int screen_h);

}  // namespace px
