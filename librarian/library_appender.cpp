/*
 * Grows a library in place: opening walks the counted members to find where they end, appended
 * bytes go out through a block writer from that offset, and finishing puts the raised count into
 * the header last. Create or Open must succeed before the first Append, because the writer is made
 * only there. Until Finish runs, the new count and end exist in memory alone.
 */
#include "librarian/library_appender.h"

namespace px {

LibraryAppender::LibraryAppender(std::string shown_name) : reader_(std::move(shown_name)) {}

DosResult LibraryAppender::Create(std::string_view name) {
  auto header = LibraryHeader::New().Serialize();
  if (DosResult made = ReplaceFile(name, header); !made.ok()) {
    return made.At("create", reader_.shown_name());
  }
  return Open(name);
}

DosResult LibraryAppender::Open(std::string_view name) {
  if (DosResult status = reader_.Open(name); !status.ok()) return status;
  if (DosResult status = reader_.SkipToEnd(); !status.ok()) return status;
  count_ = old_count_ = reader_.header().member_count;
  end_ = reader_.position();
  if (DosResult done = reader_.file().Seek(end_); !done.ok()) return reader_.Shown(done, "seek");
  writer_ = std::make_unique<BlockWriter>(reader_.file());
  return DosResult::Done();
}

DosResult LibraryAppender::Append(std::span<const uint8_t> member) {
  if (DosResult done = writer_->Write(member); !done.ok()) return reader_.Shown(done, "write");
  end_ += member.size();
  // No limit is checked here: at 65535 the 16-bit count would wrap to 0, so a caller has to ask
  // Full() first.
  ++count_;
  return DosResult::Done();
}

DosResult LibraryAppender::Finish() {
  DosFile& file = reader_.file();
  if (count_ != old_count_) {
    if (DosResult done = writer_->Flush(); !done.ok()) return reader_.Shown(done, "write");
    if (DosResult done = file.Sync(); !done.ok()) return reader_.Shown(done, "flush");
    // A copy of the header as opened, so the count is the one field that changes on disk.
    LibraryHeader header = reader_.header();
    header.member_count = count_;
    auto bytes = header.Serialize();
    if (DosResult done = file.Seek(0); !done.ok()) return reader_.Shown(done, "seek");
    if (DosResult done = file.WriteExact(bytes); !done.ok()) return reader_.Shown(done, "write");
    if (DosResult done = file.Sync(); !done.ok()) return reader_.Shown(done, "flush");
  }
  // Bytes beyond the counted members are no part of the library; with the
  // count on disk, cutting them off can lose nothing.
  uint64_t size = 0;
  if (DosResult done = file.Size(&size); !done.ok()) return reader_.Shown(done, "size");
  // With 5000 leftover bytes behind a 147-byte member and 67 bytes appended, size is 5160 and end_
  // is 227.
  if (size > end_) {
    if (DosResult done = file.Seek(end_); !done.ok()) return reader_.Shown(done, "seek");
    if (DosResult done = file.Truncate(); !done.ok()) return reader_.Shown(done, "write");
  }
  return reader_.Close();
}

}  // namespace px
