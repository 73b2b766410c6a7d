#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/dos/dos_file.h"

namespace px {

// Sequential exact-count reads from an open file through one fixed buffer,
// so walking thousands of small members costs a few large reads, each at its
// offset (a skip costs no call). Memory stays at the buffer whatever the
// file's size.
class BlockReader {
 public:
  static constexpr size_t kBufferSize = 64 * 1024;

  // Reads file from start on; file_size bounds the reads and skips.
  BlockReader(DosFile& file, uint64_t start, uint64_t file_size);

  // Exactly data.size() bytes, or kDosShortRead at the end of the file; a
  // failure is placed as the file's read.
  DosResult Read(std::span<uint8_t> data) {
    // A member's header mostly lies in the buffer whole: one copy.
    if (data.size() > Buffered()) return ReadAcross(data);
    if (data.empty()) return DosResult::Done();  // an empty image's span may point nowhere
    std::memcpy(data.data(), buffer_.data() + next_, data.size());
    Advance(data.size());
    return DosResult::Done();
  }
  // Passes over count bytes as a read would, short at the end of the file.
  DosResult Skip(uint64_t count) {
    if (count > Buffered()) return SkipAcross(count);
    Advance(static_cast<size_t>(count));
    return DosResult::Done();
  }
  uint64_t position() const { return position_; }

 private:
  size_t Buffered() const { return filled_ - next_; }
  void Advance(size_t count) {
    next_ += count;
    position_ += count;
  }
  DosResult ReadAcross(std::span<uint8_t> data);
  DosResult SkipAcross(uint64_t count);
  DosResult Fill();
  DosResult ShortRead() const;

  DosFile* file_;
  uint64_t position_;  // logical position of the next byte handed out
  uint64_t file_size_;
  std::vector<uint8_t> buffer_;
  size_t next_ = 0;    // next unread byte in buffer_
  size_t filled_ = 0;  // bytes of buffer_ holding file data
};

}  // namespace px
