#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "iconfile/icon_files.h"
#include "iconfile/library_header.h"
#include "librarian/block_reader.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_result.h"
#include "platform/dos/little_endian.h"

namespace px {

enum class LibraryAccess { kRead, kReadWrite };

// One member as the walk meets it: its ICN header as stored, and where it
// starts in the library. The walk itself only looks at the image size;
// header() parses the rest for those who show it.
struct LibraryMember {
  std::array<uint8_t, kIcnHeaderSize> head{};
  uint64_t offset = 0;
  int index = 0;  // 0 for the first member

  IcnHeader header() const { return IcnHeader::Parse(head); }
  uint32_t image_size() const { return GetU32(&head[43]); }
  std::string name() const { return std::string(name_view()); }
  // The name without a copy, valid while the member is.
  std::string_view name_view() const {
    return {reinterpret_cast<const char*>(&head[5]), std::min<size_t>(head[4], kNameCapacity)};
  }
};

// Walks a library front to back: the header, then as many members as it
// counts, each ICN header followed by its image block (read or skipped; a
// skip still fails where a read would). Only the counted members are seen;
// bytes after the last of them are never read.
class LibraryReader {
 public:
  // shown_name is the library's name in failure places.
  explicit LibraryReader(std::string shown_name);

  // Opens the library, for reading only or (for a command that changes it)
  // for reading and writing, and reads its header: kDosShortRead when the
  // file is shorter than the header (an empty one included),
  // kDosFormatInvalid when the header does not begin with the signature.
  DosResult Open(std::string_view name, LibraryAccess access = LibraryAccess::kReadWrite);
  // As Open, for a library the caller has opened: the reader takes the handle.
  DosResult Open(DosFile opened);
  const LibraryHeader& header() const { return header_; }

  bool AtEnd() const { return members_read_ >= header_.member_count; }
  // The next member's ICN header. Its image block must be read or skipped
  // before the next call. An image size of 64 KB or more is a read failure.
  DosResult NextMember(LibraryMember* member);
  // The image block of the member just read, into a buffer of its exact size.
  DosResult ReadImage(std::vector<uint8_t>* image);
  DosResult SkipImage();
  // Walks the remaining members to the end of the last counted one.
  DosResult SkipToEnd();

  // Where the next member starts (after the last one, at the end of a walk).
  uint64_t position() const { return reader_ ? reader_->position() : 0; }
  uint64_t file_size() const { return file_size_; }
  DosFile& file() { return file_; }
  const DosFile& file() const { return file_; }
  const std::string& shown_name() const { return shown_name_; }
  // The outcome of an operation on the file, placed with the library's shown name.
  DosResult Shown(const DosResult& outcome, std::string_view operation) const {
    return outcome.At(operation, shown_name_);
  }
  DosResult Close();

 private:
  DosResult ReadFailure(int error) const { return DosResult::Fail(error, "read", shown_name_); }
  DosResult ReadHeader();

  std::string shown_name_;
  DosFile file_;
  std::unique_ptr<BlockReader> reader_;
  LibraryHeader header_;
  uint64_t file_size_ = 0;
  int members_read_ = 0;
  uint32_t pending_image_ = 0;  // image size of the member whose header came last
};

}  // namespace px
