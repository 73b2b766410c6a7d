#pragma once

#include <cstdint>

#include "platform/window/window_geometry.h"

// The window's picture drawn by the CPU: the screen's picture (0xAARRGGBB, a
// pixel a screen pixel) scaled onto its 4:3 rectangle of the window. A whole
// multiple is pixel replication; any other size is the look of a nearest-
// neighbour enlargement by whole factors (PrescaleFor) shrunk linearly onto
// the rectangle, so every screen row and column keeps the same weight. Any
// part of the window can be drawn on its own and comes out as it would in a
// drawing of the whole.
namespace px {

struct PictureSource {
  const uint32_t* pixels;
  int width;
  int height;
};

// Draws the window pixels of target (clipped to picture) into window, whose
// rows are pitch pixels apart.
void ScalePicture(const PictureSource& source, const PixelRect& picture, const PixelRect& target,
                  uint32_t* window, int pitch);

// The window pixels whose colour depends on the screen pixels of area.
PixelRect WindowAreaOf(const PixelRect& area, const PixelRect& picture, int screen_w, int screen_h);

}  // namespace px
