#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/dos/dos_file.h"

namespace px {

// Sequential exact-count reads from an open file through one fixed buffer,
// so walking thousands of small members costs a few large reads. Memory stays
// at the buffer whatever the file's size.
class BlockReader {
 public:
  static constexpr size_t kBufferSize = 64 * 1024;

  // Reads file from its current position; file_size bounds skips.
  BlockReader(DosFile& file, uint64_t start, uint64_t file_size);

  // Exactly data.size() bytes, or kDosShortRead at the end of the file; a
  // failure is placed as the file's read.
  DosResult Read(std::span<uint8_t> data);
  // Passes over count bytes as a read would, short at the end of the file.
  DosResult Skip(uint64_t count);
  uint64_t position() const { return position_; }

 private:
  size_t Buffered() const { return filled_ - next_; }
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
