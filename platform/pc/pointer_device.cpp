#include "platform/pc/pointer_device.h"

#include <algorithm>
#include <utility>

namespace px {

void PointerDevice::Reset(int max_x, int max_y) {
  level_ = -1;
  min_x_ = 0;
  max_x_ = std::max(max_x, 0);
  min_y_ = 0;
  max_y_ = std::max(max_y, 0);
  MoveTo((max_x_ + 1) / 2, (max_y_ + 1) / 2);
  warp_ = PointerPosition{x_, y_};
  ++version_;
}

void PointerDevice::Show() {
  if (level_ < 0) {
    ++level_;
    ++version_;
  }
}

void PointerDevice::Hide() {
  --level_;
  ++version_;
}

void PointerDevice::SetPosition(int x, int y) {
  MoveTo(x, y);
  warp_ = PointerPosition{x_, y_};
}

void PointerDevice::SetXRange(int min, int max) {
  if (min > max) std::swap(min, max);
  min_x_ = min;
  max_x_ = max;
  MoveTo(x_, y_);
}

void PointerDevice::SetYRange(int min, int max) {
  if (min > max) std::swap(min, max);
  min_y_ = min;
  max_y_ = max;
  MoveTo(x_, y_);
}

void PointerDevice::HostMoved(int x, int y) {
  if (last_mask() != 0) {
    // A stroke: each new position waits its turn. The device keeps its own
    // position clamped, so compare clamped positions.
    x = std::clamp(x, min_x_, max_x_);
    y = std::clamp(y, min_y_, max_y_);
    int last_x = x_;
    int last_y = y_;
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
      if (it->kind != HostEventKind::kButtons) {
        last_x = it->x;
        last_y = it->y;
        break;
      }
    }
    if (x == last_x && y == last_y) return;
    pending_.push_back({HostEventKind::kHeldMove, x, y, 0});
    Trim();
    return;
  }
  // With no button held and no change waiting, the driver follows the hand
  // at once, as its interrupt handler did; otherwise the move waits behind
  // that change.
  if (pending_.empty()) {
    MoveTo(x, y);
    return;
  }
  if (pending_.back().kind == HostEventKind::kMove) {
    pending_.back().x = x;
    pending_.back().y = y;
  } else {
    pending_.push_back({HostEventKind::kMove, x, y, 0});
  }
  Trim();
}

void PointerDevice::HostButtons(int mask) {
  if (mask == last_mask()) return;
  pending_.push_back({HostEventKind::kButtons, 0, 0, mask});
  Trim();
}

void PointerDevice::Advance() {
  while (!pending_.empty()) {
    const HostEvent event = pending_.front();
    pending_.pop_front();
    Apply(event);
    if (event.kind != HostEventKind::kMove) break;
  }
}

std::optional<PointerPosition> PointerDevice::TakeWarp() {
  return std::exchange(warp_, std::nullopt);
}

void PointerDevice::Apply(const HostEvent& event) {
  if (event.kind == HostEventKind::kButtons) {
    buttons_ = event.mask;
  } else {
    MoveTo(event.x, event.y);
  }
}

int PointerDevice::last_mask() const {
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
    if (it->kind == HostEventKind::kButtons) return it->mask;
  }
  return buttons_;
}

void PointerDevice::Trim() {
  // A program that stops reading the mouse for a long time (waiting for a key)
  // gets the oldest changes applied at once, so the queue stays short and the
  // latest ones are still replayed a poll each.
  while (pending_.size() > kMaxPending) {
    Apply(pending_.front());
    pending_.pop_front();
  }
}

void PointerDevice::MoveTo(int x, int y) {
  x = std::clamp(x, min_x_, max_x_);
  y = std::clamp(y, min_y_, max_y_);
  if (x != x_ || y != y_) {
    x_ = x;
    y_ = y;
    ++version_;
  }
}

}  // namespace px
