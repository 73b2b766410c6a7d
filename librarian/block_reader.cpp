#include "librarian/block_reader.h"

#include <algorithm>

namespace px {

BlockReader::BlockReader(DosFile& file, uint64_t start, uint64_t file_size)
    : file_(&file), position_(start), file_size_(file_size), buffer_(kBufferSize) {}

DosResult BlockReader::ReadAcross(std::span<uint8_t> data) {
  size_t done = 0;
  while (done < data.size()) {
    if (Buffered() == 0) {
      if (data.size() - done >= kBufferSize) {
        // A large read goes straight into the caller's memory.
        size_t count = 0;
        std::span<uint8_t> rest = data.subspan(done);
        if (DosResult read = file_->ReadAt(rest, position_, &count); !read.ok()) return read;
        if (count < rest.size()) return ShortRead();
        position_ += rest.size();
        return DosResult::Done();
      }
      if (DosResult filled = Fill(); !filled.ok()) return filled;
    }
    size_t take = std::min(Buffered(), data.size() - done);
    std::memcpy(data.data() + done, buffer_.data() + next_, take);
    Advance(take);
    done += take;
  }
  return DosResult::Done();
}

DosResult BlockReader::ShortRead() const {
  return DosResult::Fail(kDosShortRead, "read", file_->name());
}

DosResult BlockReader::Fill() {
  // No more than the file holds, so its end costs no read that finds nothing.
  const auto want = static_cast<size_t>(
      std::min<uint64_t>(buffer_.size(), file_size_ > position_ ? file_size_ - position_ : 0));
  if (want == 0) return ShortRead();
  size_t count = 0;
  std::span<uint8_t> room(buffer_.data(), want);
  if (DosResult read = file_->ReadAt(room, position_, &count); !read.ok()) return read;
  if (count == 0) return ShortRead();
  next_ = 0;
  filled_ = count;
  return DosResult::Done();
}

DosResult BlockReader::SkipAcross(uint64_t count) {
  if (position_ + count > file_size_) return ShortRead();
  // The next read starts where the skip ends: the file's own position is
  // never used.
  position_ += count;
  next_ = filled_ = 0;
  return DosResult::Done();
}

}  // namespace px
