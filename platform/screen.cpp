/*
 * Both mode switches replace the pixel buffer and raise version_, so a pointer taken from Row()
 * must not be kept across them.
 */
#include "platform/screen.h"

namespace px {

void Screen::SetGraphicsMode(int width, int height, const std::array<uint32_t, 16>& palette) {
  graphics_ = true;
  width_ = width;
  height_ = height;
  palette_ = palette;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  ++version_;
}

void Screen::SetTextMode() {
  graphics_ = false;
  width_ = 0;
  height_ = 0;
  palette_ = {};
  pixels_.clear();
  pixels_.shrink_to_fit();
  ++version_;
}

}  // namespace px
