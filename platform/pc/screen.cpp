/*
 * Keeps the emulated screen's mode and a short list of changed rectangles. Writes reach Touch,
 * which merges each area into that list until TakeChanged hands it over. hit_ caches the rectangle
 * grown last, so that further writes inside it only raise the version.
 */
#include "platform/pc/screen.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace px {

namespace {

// Widened before multiplying, so a large rectangle cannot overflow int.
int64_t Area(const PixelRect& r) { return int64_t{r.w} * r.h; }

// Touching or closer than a glyph's width: cheaper as one rectangle.
bool Near(const PixelRect& a, const PixelRect& b) {
  // Both axes must be within the gap. An area with x 0 and w 10 is near one starting at x 18, but
  // not at 19.
  constexpr int kGap = 8;
  return a.x <= b.x + b.w + kGap && b.x <= a.x + a.w + kGap && a.y <= b.y + b.h + kGap &&
         b.y <= a.y + a.h + kGap;
}

}  // namespace

void Screen::SetGraphicsMode(int width, int height, const std::array<uint32_t, 16>& palette,
                             int colors) {
  graphics_ = true;
  width_ = width;
  height_ = height;
  palette_ = palette;
  colors_ = colors;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  ++version_;
  changed_.assign(1, {0, 0, width, height});
  hit_ = HitArea(0);
}

// Touch merges into the first near area, so one with an earlier neighbour must not serve as the
// shortcut.
PixelRect Screen::HitArea(size_t index) const {
  for (size_t i = 0; i < index; ++i) {
    if (Near(changed_[i], changed_[index])) return {};
  }
  return changed_[index];
}

void Screen::Touch(const PixelRect& area) {
  ++version_;
  if (area.x >= hit_.x && area.y >= hit_.y && area.x + area.w <= hit_.x + hit_.w &&
      area.y + area.h <= hit_.y + hit_.h) {
    return;
  }
  const PixelRect r = Intersect(area, {0, 0, width_, height_});
  if (r.w <= 0) return;
  for (size_t i = 0; i < changed_.size(); ++i) {
    if (Near(changed_[i], r)) {
      changed_[i] = Union(changed_[i], r);
      hit_ = HitArea(i);
      return;
    }
  }
  if (changed_.size() < kMaxChanged) {
    changed_.push_back(r);
    hit_ = HitArea(changed_.size() - 1);
    return;
  }
  // Full: into the rectangle it grows least.
  size_t best = 0;
  int64_t growth = std::numeric_limits<int64_t>::max();
  for (size_t i = 0; i < changed_.size(); ++i) {
    // With a 10x10 area at 0,0, a pixel at 20,0 makes the union 21x10, a growth of 110. On a tie
    // the earlier area is kept.
    const int64_t g = Area(Union(changed_[i], r)) - Area(changed_[i]);
    if (g < growth) {
      growth = g;
      best = i;
    }
  }
  changed_[best] = Union(changed_[best], r);
  hit_ = HitArea(best);
}

std::vector<PixelRect> Screen::TakeChanged() {
  // Must be emptied along with the list; otherwise a write inside the old area would raise the
  // version but leave no rectangle to redraw.
  hit_ = {};
  return std::exchange(changed_, {});
}

void Screen::SetTextMode() {
  graphics_ = false;
  width_ = 0;
  height_ = 0;
  palette_ = {};
  colors_ = 16;
  pixels_.clear();
  pixels_.shrink_to_fit();
  ++version_;
  changed_.clear();
  hit_ = {};
}

}  // namespace px
