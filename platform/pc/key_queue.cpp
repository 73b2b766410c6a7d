#include "platform/pc/key_queue.h"

namespace px {

void KeyQueue::Push(BiosKey key) {
  if (keys_.size() >= kCapacity) return;
  keys_.push_back(key);
}

uint8_t KeyQueue::ReadChar() {
  if (pending_scan_) {
    pending_scan_ = false;
    return scan_;
  }
  if (keys_.empty()) return 0;
  BiosKey key = keys_.front();
  keys_.pop_front();
  if (key.character == 0) {
    // The key leaves the BIOS buffer now; its scan code waits in the
    // run-time library for the next read.
    pending_scan_ = true;
    scan_ = key.scan_code;
  }
  return key.character;
}

void KeyQueue::Clear() {
  keys_.clear();
  pending_scan_ = false;
  scan_ = 0;
}

}  // namespace px
