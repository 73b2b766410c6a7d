#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The emulated screen: one byte a pixel, each a colour number of the current
// mode. The graphics layer writes it; a display only shows it.
namespace px {

class Screen {
 public:
  // Switch to a graphics mode: width x height pixels, all colour 0.
  void SetGraphicsMode(int width, int height, const std::array<uint32_t, 16>& palette);
  // Back to the text screen: no pixels.
  void SetTextMode();

  bool graphics() const { return graphics_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::array<uint32_t, 16>& palette() const { return palette_; }

  uint8_t Get(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  void Set(int x, int y, uint8_t colour) {
    pixels_[static_cast<size_t>(y) * width_ + x] = colour;
    ++version_;
  }
  uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint8_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Whoever writes through Row() calls Touch() afterwards.
  void Touch() { ++version_; }
  // Changes whenever a pixel or the mode changed; a display compares it with
  // the version it showed last.
  uint64_t version() const { return version_; }

 private:
  bool graphics_ = false;
  int width_ = 0;
  int height_ = 0;
  std::array<uint32_t, 16> palette_{};
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

}  // namespace px
