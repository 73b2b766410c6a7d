/*
 * Keeps a change pending from Note until UpdatePicture hands the changed areas to the presenter,
 * while WaitMs works out the sleep.
 */
#include "platform/window/picture_refresh.h"

#include <vector>

namespace px {

bool PictureRefresh::Note(const Screen& screen, const PointerDevice& pointer, bool pointer_inside) {
  const bool changed = seen_.Note(screen, pointer, pointer_inside);
  if (changed) picture_due_ = true;
  return changed;
}

uint64_t PictureRefresh::WaitMs(uint64_t now_ms, uint64_t longest) const {
  if (!waiting()) return longest;
  const uint64_t since = now_ms - last_ms_;
  // With 16 ms frames, a picture at 192 and now 200, 8 ms remain.
  return since >= frame_ms_ ? 0 : frame_ms_ - since;
}

bool PictureRefresh::UpdatePicture(Screen& screen, Presenter& presenter) {
  if (!picture_due_) return false;
  picture_due_ = false;
  const std::vector<PixelRect> areas = screen.TakeChanged();
  return presenter.Update(screen, seen_.pointer(), areas);
}

}  // namespace px
