#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "librarian/block_writer.h"
#include "librarian/library_reader.h"
#include "platform/dos/dos_result.h"

namespace px {

// Appends whole ICN files to a library. The new members go right after the
// last counted member (never simply at the end of the file, which may hold
// bytes an earlier failed append left behind). Finish makes them durable
// before it writes the new member count over the header, so a crash or a
// kill at any moment leaves the library with either its old members or all
// the new ones.
class LibraryAppender {
 public:
  explicit LibraryAppender(std::string shown_name);

  // Makes a new library of no members, written beside its name and renamed
  // into place, then opens it.
  DosResult Create(std::string_view name);
  // Opens an existing library and walks its members to find their end: a
  // file that is not a library (kDosFormatInvalid) or whose members end
  // before the count (a read failure) is left untouched.
  DosResult Open(std::string_view name);

  uint16_t member_count() const { return count_; }
  bool Full() const { return count_ >= kMaxMemberCount; }
  // One whole ICN file as the next member.
  DosResult Append(std::span<const uint8_t> member);
  // How many bytes of the members appended so far the file has taken: a
  // member is written once this passes its end.
  uint64_t written() const { return writer_ ? writer_->written() : 0; }
  // Flushes the members to the disk, writes the header with the new count,
  // flushes again, cuts off whatever lay beyond the members, and closes.
  DosResult Finish();

 private:
  LibraryReader reader_;
  std::unique_ptr<BlockWriter> writer_;
  uint16_t count_ = 0;
  uint16_t old_count_ = 0;
  uint64_t end_ = 0;  // end of the counted members, new ones included
};

}  // namespace px
