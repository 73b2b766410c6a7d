/*
 * Walks a library in one forward pass over a block reader: opening checks the header, then each
 * member's ICN header is taken and its image read or skipped. The calls must alternate, because
 * pending_image_ carries the image size from the header step to the image step. Failures come back
 * with the operation and the library's shown name.
 */
#include "librarian/library_reader.h"

namespace px {

LibraryReader::LibraryReader(std::string shown_name) : shown_name_(std::move(shown_name)) {}

DosResult LibraryReader::Open(std::string_view name, LibraryAccess access) {
  const DosResult opened =
      access == LibraryAccess::kRead ? file_.OpenRead(name) : file_.OpenReadWrite(name);
  if (!opened.ok()) return Shown(opened, "open");
  return ReadHeader();
}

DosResult LibraryReader::Open(DosFile opened) {
  file_ = std::move(opened);
  return ReadHeader();
}

DosResult LibraryReader::ReadHeader() {
  // The size as the open saw it; the header comes with the walk's first read.
  file_size_ = file_.opened_size();
  reader_ = std::make_unique<BlockReader>(file_, 0, file_size_);
  std::array<uint8_t, kLibraryHeaderSize> bytes{};
  // A file too short for the header is a short read, whatever it holds; of
  // whole headers, only one with the signature is a library's.
  if (DosResult read = reader_->Read(bytes); !read.ok()) return Shown(read, "read");
  LibraryHeader header = LibraryHeader::Parse(bytes);
  if (!header.SignatureValid()) return DosResult::Fail(kDosFormatInvalid, "open", shown_name_);
  header_ = header;
  members_read_ = 0;
  pending_image_ = 0;
  return DosResult::Done();
}

DosResult LibraryReader::NextMember(LibraryMember* member) {
  // Taken before the header is read, so it is the member's first byte; a rebuild ends a copied run
  // there.
  member->offset = reader_->position();
  member->index = members_read_;
  if (DosResult read = reader_->Read(member->head); !read.ok()) return Shown(read, "read");
  const uint32_t image_size = member->image_size();
  // Checked before pending_image_ is set, so ReadImage never sizes a buffer from an unbounded
  // 32-bit field.
  if (image_size >= kMemberSizeLimit) return ReadFailure(kDosShortRead);
  pending_image_ = image_size;
  ++members_read_;
  return DosResult::Done();
}

DosResult LibraryReader::ReadImage(std::vector<uint8_t>* image) {
  image->assign(pending_image_, 0);
  // Cleared before the read, so a repeated call gives an empty image and does not eat into the
  // next member.
  pending_image_ = 0;
  if (DosResult read = reader_->Read(*image); !read.ok()) return Shown(read, "read");
  return DosResult::Done();
}

DosResult LibraryReader::SkipImage() {
  uint32_t count = pending_image_;
  pending_image_ = 0;
  if (DosResult skipped = reader_->Skip(count); !skipped.ok()) return Shown(skipped, "read");
  return DosResult::Done();
}

DosResult LibraryReader::SkipToEnd() {
  LibraryMember member;
  while (!AtEnd()) {
    if (DosResult status = NextMember(&member); !status.ok()) return status;
    if (DosResult status = SkipImage(); !status.ok()) return status;
  }
  return DosResult::Done();
}

DosResult LibraryReader::Close() {
  // With the block reader gone, position() answers 0 after a close.
  reader_.reset();
  return Shown(file_.Close(), "close");
}

}  // namespace px
