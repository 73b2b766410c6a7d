#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/dos/dos_file.h"

namespace px {

// Exact-count writes to an open file through one fixed buffer; Flush hands
// the buffered bytes to the file. Nothing is written behind the caller's back
// after a failure: the first error is returned and the buffer dropped.
class BlockWriter {
 public:
  static constexpr size_t kBufferSize = 64 * 1024;

  explicit BlockWriter(DosFile& file);

  // A failure is placed as the file's write.
  DosResult Write(std::span<const uint8_t> data);
  DosResult Flush();
  // How many of the bytes given to Write the file has taken.
  uint64_t written() const { return written_; }

 private:
  DosFile* file_;
  uint64_t written_ = 0;
  std::vector<uint8_t> buffer_;
};

}  // namespace px
