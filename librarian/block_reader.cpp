#include "librarian/block_reader.h"

#include <algorithm>
#include <cstring>

namespace px {

BlockReader::BlockReader(DosFile& file, uint64_t start, uint64_t file_size)
    : file_(&file), position_(start), file_size_(file_size), buffer_(kBufferSize) {}

int BlockReader::Read(std::span<uint8_t> data) {
  size_t done = 0;
  while (done < data.size()) {
    if (Buffered() == 0) {
      if (data.size() - done >= kBufferSize) {
        // A large read goes straight into the caller's memory.
        int error = file_->ReadExact(data.subspan(done));
        if (error != kDosOk) return error;
        position_ += data.size() - done;
        return kDosOk;
      }
      if (int error = Fill(); error != kDosOk) return error;
    }
    size_t take = std::min(Buffered(), data.size() - done);
    std::memcpy(data.data() + done, buffer_.data() + next_, take);
    next_ += take;
    done += take;
    position_ += take;
  }
  return kDosOk;
}

int BlockReader::Fill() {
  size_t count = 0;
  if (int error = file_->Read(buffer_, &count); error != kDosOk) return error;
  if (count == 0) return kDosShortRead;
  next_ = 0;
  filled_ = count;
  return kDosOk;
}

int BlockReader::Skip(uint64_t count) {
  if (count <= Buffered()) {
    next_ += static_cast<size_t>(count);
    position_ += count;
    return kDosOk;
  }
  if (position_ + count > file_size_) return kDosShortRead;
  position_ += count;
  next_ = filled_ = 0;
  return file_->Seek(position_);
}

}  // namespace px
