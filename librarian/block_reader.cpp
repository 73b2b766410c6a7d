#include "librarian/block_reader.h"

#include <algorithm>
#include <cstring>

namespace px {

BlockReader::BlockReader(DosFile& file, uint64_t start, uint64_t file_size)
    : file_(&file), position_(start), file_size_(file_size), buffer_(kBufferSize) {}

DosResult BlockReader::Read(std::span<uint8_t> data) {
  size_t done = 0;
  while (done < data.size()) {
    if (Buffered() == 0) {
      if (data.size() - done >= kBufferSize) {
        // A large read goes straight into the caller's memory.
        if (DosResult read = file_->ReadExact(data.subspan(done)); !read.ok()) return read;
        position_ += data.size() - done;
        return DosResult::Done();
      }
      if (DosResult filled = Fill(); !filled.ok()) return filled;
    }
    size_t take = std::min(Buffered(), data.size() - done);
    std::memcpy(data.data() + done, buffer_.data() + next_, take);
    next_ += take;
    done += take;
    position_ += take;
  }
  return DosResult::Done();
}

DosResult BlockReader::ShortRead() const {
  return DosResult::Fail(kDosShortRead, "read", file_->name());
}

DosResult BlockReader::Fill() {
  size_t count = 0;
  if (DosResult read = file_->Read(buffer_, &count); !read.ok()) return read;
  if (count == 0) return ShortRead();
  next_ = 0;
  filled_ = count;
  return DosResult::Done();
}

DosResult BlockReader::Skip(uint64_t count) {
  if (count <= Buffered()) {
    next_ += static_cast<size_t>(count);
    position_ += count;
    return DosResult::Done();
  }
  if (position_ + count > file_size_) return ShortRead();
  position_ += count;
  next_ = filled_ = 0;
  return file_->Seek(position_).At("read", file_->name());
}

}  // namespace px
