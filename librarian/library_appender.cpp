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
  if (int error = reader_.file().Seek(end_); error != kDosOk) return WriteFailure(error, "seek");
  writer_ = std::make_unique<BlockWriter>(reader_.file());
  return DosResult::Done();
}

DosResult LibraryAppender::Append(std::span<const uint8_t> member) {
  if (int error = writer_->Write(member); error != kDosOk) return WriteFailure(error);
  end_ += member.size();
  ++count_;
  return DosResult::Done();
}

DosResult LibraryAppender::Finish() {
  DosFile& file = reader_.file();
  if (count_ != old_count_) {
    if (int error = writer_->Flush(); error != kDosOk) return WriteFailure(error);
    if (int error = file.Sync(); error != kDosOk) return WriteFailure(error, "flush");
    LibraryHeader header = reader_.header();
    header.member_count = count_;
    auto bytes = header.Serialize();
    if (int error = file.Seek(0); error != kDosOk) return WriteFailure(error, "seek");
    if (int error = file.WriteExact(bytes); error != kDosOk) return WriteFailure(error);
    if (int error = file.Sync(); error != kDosOk) return WriteFailure(error, "flush");
  }
  // Bytes beyond the counted members are no part of the library; with the
  // count on disk, cutting them off can lose nothing.
  uint64_t size = 0;
  if (int error = file.Size(&size); error != kDosOk) return WriteFailure(error, "size");
  if (size > end_) {
    if (int error = file.Seek(end_); error != kDosOk) return WriteFailure(error, "seek");
    if (int error = file.Truncate(); error != kDosOk) return WriteFailure(error);
  }
  return reader_.Close();
}

}  // namespace px
