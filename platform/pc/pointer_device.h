#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

// The mouse driver's state (INT 33h): position, ranges, button mask and the
// pointer's visibility level. Host input enters only through HostMoved and
// HostButtons; the driver functions are what the mouse layer calls.
namespace px {

struct PointerPosition {
  int x = 0;
  int y = 0;
};

class PointerDevice {
 public:
  // Function 0: hidden (level -1), at the centre ((max+1)/2), range the whole screen.
  void Reset(int max_x, int max_y);

  // Function 1: raises the level by one, never above 0 (visible).
  void Show();
  // Function 2: lowers the level by one, without limit.
  void Hide();
  int visibility_level() const { return level_; }
  bool visible() const { return level_ == 0; }

  // Function 3.
  int x() const { return x_; }
  int y() const { return y_; }
  int buttons() const { return buttons_; }

  // Function 4: clamps to the range and asks the host pointer to follow.
  void SetPosition(int x, int y);
  // Functions 7 and 8: a reversed pair is swapped; the position is clamped at once.
  void SetXRange(int min, int max);
  void SetYRange(int min, int max);

  // Host side. A move is absolute, in screen pixels (clamped to the range).
  // Button changes are queued and applied one change a poll (Advance), so a
  // press and its release that arrive in one burst are both seen. While a
  // button is held every new position is queued like a change, so a stroke
  // reaches the program as the hand drew it, however fast.
  void HostMoved(int x, int y);
  void HostButtons(int mask);
  // Called at every GetMouse before the state is read: applies the next
  // button change or position moved to with a button held, after the moves
  // with none held before it. A move that comes while no button is held and
  // nothing is waiting is applied at once.
  void Advance();
  bool has_pending() const { return !pending_.empty(); }

  // A SetPosition the host pointer has not followed yet.
  std::optional<PointerPosition> TakeWarp();

  // Changes whenever the position or the visibility changes.
  uint64_t version() const { return version_; }

  // Host events held back at most (a second of moves of a 1000 Hz mouse);
  // older ones are applied at once.
  static constexpr size_t kMaxPending = 1024;

 private:
  enum class HostEventKind {
    kMove,      // no button held: only the latest position counts
    kHeldMove,  // a button held: every position counts
    kButtons,
  };
  struct HostEvent {
    HostEventKind kind;
    int x, y, mask;
  };
  void Apply(const HostEvent& event);
  void MoveTo(int x, int y);
  int last_mask() const;
  void Trim();

  int x_ = 0, y_ = 0, buttons_ = 0;
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  int level_ = -1;
  std::deque<HostEvent> pending_;
  std::optional<PointerPosition> warp_;
  uint64_t version_ = 1;
};

}  // namespace px
