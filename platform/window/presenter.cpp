/*
 * Keeps an ARGB picture in step with an indexed screen and a pointer. Update compares both with
 * what it drew last, then either redraws everything through Restart, does nothing, or patches the
 * picture. A patch expands the changed areas, wipes the old pointer by expanding the screen
 * beneath it, and draws the new pointer last. This works because the pointer is never written into
 * the screen, which therefore still holds what it covers.
 */
#include "platform/window/presenter.h"

#include <algorithm>

namespace px {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

}  // namespace

const PointerShape& DefaultArrow() {
  // In the second row, 0x1FFF clears the three leftmost pixels to colour 0 and 0x4000 then flips
  // the middle one: black, white, black.
  static const PointerShape kArrow = {
      {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF,
       0x00FF, 0x30FF, 0xF87F, 0xF87F, 0xFCFF},
      {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00,
       0x4600, 0x0600, 0x0300, 0x0300, 0x0000},
      0,
      0,
  };
  return kArrow;
}

PointerView ViewOf(const PointerDevice& pointer) {
  return {pointer.x(), pointer.y(), pointer.visible()};
}

// Stores the new state whatever the answer, so the same change is reported once. A hidden pointer
// that moves counts as a change here, while Update ignores it.
bool ShownState::Note(const Screen& screen, const PointerDevice& pointer, bool pointer_inside) {
  PointerView view = ViewOf(pointer);
  view.visible = view.visible && pointer_inside;
  const bool changed = screen.version() != screen_version_ || !(view == pointer_);
  screen_version_ = screen.version();
  pointer_ = view;
  return changed;
}

Presenter::Presenter(const PointerShape& shape) : shape_(shape) {
  picture_.assign(static_cast<size_t>(width_) * height_, kOpaque);
}

bool Presenter::Update(const Screen& screen, PointerView pointer) {
  const PixelRect all{0, 0, screen.width(), screen.height()};
  return Update(screen, pointer, std::span<const PixelRect>(&all, 1));
}

bool Presenter::Update(const Screen& screen, PointerView pointer,
                       std::span<const PixelRect> changed) {
  const bool graphics = screen.graphics() && screen.width() > 0 && screen.height() > 0;
  if (!graphics) pointer.visible = false;
  // Cleared before any return, so an update that returns false leaves no rectangles of the one
  // before.
  dirty_rects_.clear();
  dirty_ = {};
  const bool new_screen = screen.version() != screen_version_;
  if (first_ || graphics != graphics_ ||
      (graphics && (screen.width() != mode_w_ || screen.height() != mode_h_))) {
    Restart(screen, pointer, graphics);
    return true;
  }
  if (!new_screen && (pointer == drawn_ || (!pointer.visible && !drawn_.visible))) {
    drawn_ = pointer;
    return false;
  }
  screen_version_ = screen.version();
  if (graphics && new_screen) ExpandChanged(screen, changed);
  // Done even when the pointer stayed put, since an expanded area may have overwritten part of it.
  // Wiping after drawing would erase the new pointer where the two places overlap.
  if (graphics && drawn_.visible) {
    const PixelRect old = PointerRect(drawn_);
    ExpandRect(screen, old);
    MarkDirty(old);
  }
  if (graphics && pointer.visible) {
    DrawPointer(screen, pointer);
    MarkDirty(PointerRect(pointer));
  }
  drawn_ = pointer;
  return !dirty_rects_.empty();
}

void Presenter::Restart(const Screen& screen, PointerView pointer, bool graphics) {
  first_ = false;
  graphics_ = graphics;
  screen_version_ = screen.version();
  if (graphics) {
    width_ = mode_w_ = screen.width();
    height_ = mode_h_ = screen.height();
  }
  // The text screen keeps the old width_ and height_, so this changes the size only for a graphics
  // mode. It must come before ExpandAll, which writes without checking bounds.
  picture_.resize(static_cast<size_t>(width_) * height_);
  if (graphics) {
    TakeColours(screen);
    ExpandAll(screen);
    DrawPointer(screen, pointer);
  } else {
    std::fill(picture_.begin(), picture_.end(), kOpaque);
  }
  drawn_ = pointer;
  MarkDirty({0, 0, width_, height_});
}

void Presenter::TakeColours(const Screen& screen) {
  for (int c = 0; c < 16; ++c) argb_[c] = kOpaque | (screen.palette()[c] & 0xFFFFFFu);
  // With 4 colours the mask is 3, with 16 it is 15.
  colour_mask_ = static_cast<uint8_t>((screen.colors() - 1) & 15);
}

void Presenter::ExpandChanged(const Screen& screen, std::span<const PixelRect> changed) {
  // A mode set again at the same size may bring another palette.
  TakeColours(screen);
  for (const PixelRect& area : changed) {
    // ExpandRect trusts its area to lie inside the picture, so it is clipped first.
    const PixelRect clipped = Intersect(area, {0, 0, width_, height_});
    if (clipped.w <= 0 || clipped.h <= 0) continue;
    ExpandRect(screen, clipped);
    MarkDirty(clipped);
  }
}

void Presenter::MarkDirty(const PixelRect& area) {
  if (area.w <= 0 || area.h <= 0) return;
  dirty_rects_.push_back(area);
  dirty_ = Union(dirty_, area);
}

void Presenter::ExpandAll(const Screen& screen) {
  const std::vector<uint8_t>& pixels = screen.pixels();
  uint32_t* out = picture_.data();
  for (size_t i = 0; i < pixels.size(); ++i) out[i] = argb_[pixels[i] & 15];
}

void Presenter::ExpandRect(const Screen& screen, const PixelRect& area) {
  for (int y = area.y; y < area.y + area.h; ++y) {
    const uint8_t* in = screen.Row(y);
    uint32_t* out = picture_.data() + static_cast<size_t>(y) * width_;
    for (int x = area.x; x < area.x + area.w; ++x) out[x] = argb_[in[x] & 15];
  }
}

PixelRect Presenter::PointerRect(PointerView pointer) const {
  return Intersect({pointer.x - shape_.hot_x, pointer.y - shape_.hot_y, 16, 16},
                   {0, 0, width_, height_});
}

void Presenter::DrawPointer(const Screen& screen, PointerView pointer) {
  if (!pointer.visible) return;
  // Each pixel under the cursor is ANDed with the screen mask, then XORed with
  // the cursor mask, in colour numbers, as the driver drew it.
  const PixelRect area = PointerRect(pointer);
  for (int y = area.y; y < area.y + area.h; ++y) {
    // Counted from the unclipped corner, so a cut pointer keeps its shape: with the hot spot at 0
    // and x = -3, the first visible column uses bit 12.
    const int row = y - (pointer.y - shape_.hot_y);
    for (int x = area.x; x < area.x + area.w; ++x) {
      const int bit = 15 - (x - (pointer.x - shape_.hot_x));
      // Read from the screen, not the picture, so the XOR never acts on a pointer drawn earlier.
      // Where both mask bits are set the colour is inverted: 2 becomes 13 in a 16-colour mode.
      uint8_t colour = screen.Get(x, y);
      if (((shape_.screen_mask[row] >> bit) & 1) == 0) colour = 0;
      if (((shape_.cursor_mask[row] >> bit) & 1) != 0) colour ^= colour_mask_;
      picture_[static_cast<size_t>(y) * width_ + x] = argb_[colour & 15];
    }
  }
}

}  // namespace px
