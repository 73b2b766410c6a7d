/*
 * Gathers small writes in memory and sends them to the file together, while a block of at least
 * the buffer's size goes straight out, after the bytes buffered before it so that the order holds.
 */
#include "librarian/block_writer.h"

namespace px {

BlockWriter::BlockWriter(DosFile& file) : file_(&file) { buffer_.reserve(kBufferSize); }

DosResult BlockWriter::Write(std::span<const uint8_t> data) {
  if (buffer_.size() + data.size() > kBufferSize) {
    if (DosResult flushed = Flush(); !flushed.ok()) return flushed;
    if (data.size() >= kBufferSize) {
      if (DosResult written = file_->WriteExact(data); !written.ok()) return written;
      written_ += data.size();
      return DosResult::Done();
    }
  }
  buffer_.insert(buffer_.end(), data.begin(), data.end());
  return DosResult::Done();
}

DosResult BlockWriter::Flush() {
  if (buffer_.empty()) return DosResult::Done();
  DosResult written = file_->WriteExact(buffer_);
  if (written.ok()) written_ += buffer_.size();
  // Emptied after a failure too, so a later Flush does not send these bytes again.
  buffer_.clear();
  return written;
}

}  // namespace px
