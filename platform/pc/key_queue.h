#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

// The BIOS type-ahead buffer (INT 16h): 15 keystrokes, each a character and a
// scan code. A key without a character has character 0.
namespace px {

struct BiosKey {
  uint8_t character;
  uint8_t scan_code;
};

class KeyQueue {
 public:
  static constexpr size_t kCapacity = 15;

  // A full buffer drops the key, as the BIOS did (it beeped).
  void Push(BiosKey key);
  bool empty() const { return keys_.empty() && !pending_scan_; }
  // The character of the next key; for a key without one, 0 and then, at the
  // next read, its scan code (as ReadKey of the old run-time library). 0 when
  // nothing is waiting.
  uint8_t ReadChar();
  // Keys in the buffer (a scan code waiting to be read is not one of them).
  size_t size() const { return keys_.size(); }
  void Clear();

 private:
  std::deque<BiosKey> keys_;
  bool pending_scan_ = false;
  uint8_t scan_ = 0;
};

}  // namespace px
