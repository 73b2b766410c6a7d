#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pc/pixel_rect.h"

// The emulated screen: one byte a pixel, each a colour number of the current
// mode. The graphics layer writes it; a display only shows it.
namespace px {

class Screen {
 public:
  // Switch to a graphics mode: width x height pixels, all colour 0, colour
  // numbers 0 to colors - 1 (2, 4 or 16).
  void SetGraphicsMode(int width, int height, const std::array<uint32_t, 16>& palette,
                       int colors = 16);
  // Back to the text screen: no pixels.
  void SetTextMode();

  bool graphics() const { return graphics_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::array<uint32_t, 16>& palette() const { return palette_; }
  int colors() const { return colors_; }

  uint8_t Get(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  void Set(int x, int y, uint8_t colour) {
    pixels_[static_cast<size_t>(y) * width_ + x] = colour;
    if (x - hit_.x < hit_.w && y - hit_.y < hit_.h && x >= hit_.x && y >= hit_.y) {
      ++version_;
      return;
    }
    Touch({x, y, 1, 1});
  }
  uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint8_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Whoever writes through Row() calls Touch() afterwards, with the area
  // written when it is known (clipped to the screen), else the whole screen.
  void Touch() { Touch({0, 0, width_, height_}); }
  void Touch(const PixelRect& area);
  // The areas changed since TakeChanged was last called, a few rectangles
  // (merged as they come, so they may cover some unchanged pixels too); a
  // mode change counts as the whole screen.
  std::vector<PixelRect> TakeChanged();
  static constexpr size_t kMaxChanged = 8;
  // Changes whenever a pixel or the mode changed; a display compares it with
  // the version it showed last.
  uint64_t version() const { return version_; }

 private:
  bool graphics_ = false;
  int width_ = 0;
  int height_ = 0;
  std::array<uint32_t, 16> palette_{};
  int colors_ = 16;
  std::vector<uint8_t> pixels_;
  // The changed area at index, when no area before it lies near it: Touch
  // would merge any area inside it into it, leaving the areas as they are.
  PixelRect HitArea(size_t index) const;

  std::vector<PixelRect> changed_;
  PixelRect hit_{};  // HitArea of the area last grown or added; empty when none
  uint64_t version_ = 1;
};

}  // namespace px
