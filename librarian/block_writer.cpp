#include "librarian/block_writer.h"

namespace px {

BlockWriter::BlockWriter(DosFile& file) : file_(&file) { buffer_.reserve(kBufferSize); }

int BlockWriter::Write(std::span<const uint8_t> data) {
  if (buffer_.size() + data.size() > kBufferSize) {
    if (int error = Flush(); error != kDosOk) return error;
    if (data.size() >= kBufferSize) {
      if (int error = file_->WriteExact(data); error != kDosOk) return error;
      written_ += data.size();
      return kDosOk;
    }
  }
  buffer_.insert(buffer_.end(), data.begin(), data.end());
  return kDosOk;
}

int BlockWriter::Flush() {
  if (buffer_.empty()) return kDosOk;
  int error = file_->WriteExact(buffer_);
  if (error == kDosOk) written_ += buffer_.size();
  buffer_.clear();
  return error;
}

}  // namespace px
