#include "platform/window/private/picture_scaler.h"

#include <algorithm>
#include <vector>

namespace px {
namespace {

// One window column (or row) of the picture: the two screen pixels it blends
// and the weight of the second, out of 256.
struct Tap {
  int first;
  int second;
  uint32_t weight;
  bool operator==(const Tap&) const = default;
};

// The taps for window positions from..from+count-1 of a picture axis of
// extent pixels at origin, showing screen pixels enlarged by factor to
// scaled = screen * factor and then shrunk linearly.
std::vector<Tap> Taps(int from, int count, int origin, int extent, int screen, int factor) {
  std::vector<Tap> taps(static_cast<size_t>(count));
  const int64_t scaled = int64_t{screen} * factor;
  for (int i = 0; i < count; ++i) {
    const int64_t at = from + i - origin;
    if (extent % screen == 0) {
      const int pixel = static_cast<int>(at * screen / extent);
      taps[i] = {pixel, pixel, 0};
      continue;
    }
    // The centre of the window pixel in the enlargement, in 256ths, less half
    // a pixel: where linear filtering samples it.
    int64_t u = ((2 * at + 1) * scaled * 256) / (2 * int64_t{extent}) - 128;
    u = std::max<int64_t>(u, 0);
    const int64_t u0 = std::min<int64_t>(u / 256, scaled - 1);
    const int64_t u1 = std::min<int64_t>(u0 + 1, scaled - 1);
    const int first = static_cast<int>(u0 / factor);
    const int second = static_cast<int>(u1 / factor);
    taps[i] = {first, second, static_cast<uint32_t>(first == second ? 0 : u & 255)};
  }
  return taps;
}

uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
  if (a == b || weight == 0) return a;
  const uint32_t keep = 256 - weight;
  const uint32_t rb = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
  const uint32_t g = (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

}  // namespace

void ScalePicture(const PictureSource& source, const PixelRect& picture, const PixelRect& target,
                  uint32_t* window, int pitch) {
  const PixelRect area = Intersect(target, picture);
  if (area.w <= 0 || source.width <= 0 || source.height <= 0) return;
  const Prescale factors = PrescaleFor(source.width, source.height, picture);
  const std::vector<Tap> columns =
      Taps(area.x, area.w, picture.x, picture.w, source.width, factors.x);
  const std::vector<Tap> rows =
      Taps(area.y, area.h, picture.y, picture.h, source.height, factors.y);
  for (int j = 0; j < area.h; ++j) {
    const Tap& row = rows[j];
    uint32_t* out = window + static_cast<size_t>(area.y + j) * pitch + area.x;
    if (j > 0 && row == rows[j - 1]) {  // the same blend of the same rows
      std::copy_n(out - pitch, area.w, out);
      continue;
    }
    const uint32_t* top = source.pixels + static_cast<size_t>(row.first) * source.width;
    const uint32_t* bottom = source.pixels + static_cast<size_t>(row.second) * source.width;
    for (int i = 0; i < area.w; ++i) {
      const Tap& column = columns[i];
      const uint32_t upper = Blend(top[column.first], top[column.second], column.weight);
      const uint32_t lower = Blend(bottom[column.first], bottom[column.second], column.weight);
      out[i] = Blend(upper, lower, row.weight);
    }
  }
}

PixelRect WindowAreaOf(const PixelRect& area, const PixelRect& picture, int screen_w,
                       int screen_h) {
  if (screen_w <= 0 || screen_h <= 0) return {};
  // A screen pixel reaches at most one window pixel beyond its own span.
  const int64_t x1 = picture.x + int64_t{area.x} * picture.w / screen_w - 1;
  const int64_t y1 = picture.y + int64_t{area.y} * picture.h / screen_h - 1;
  const int64_t x2 =
      picture.x + (int64_t{area.x + area.w} * picture.w + screen_w - 1) / screen_w + 1;
  const int64_t y2 =
      picture.y + (int64_t{area.y + area.h} * picture.h + screen_h - 1) / screen_h + 1;
  return Intersect({static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1),
                    static_cast<int>(y2 - y1)},
                   picture);
}

}  // namespace px
