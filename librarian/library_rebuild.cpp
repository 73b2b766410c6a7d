#include "librarian/library_rebuild.h"

#include <unistd.h>

#include "librarian/block_writer.h"
#include "platform/pending_file.h"
#include "platform/temp_files.h"

namespace px {

DosResult RebuildLibrary(LibraryReader& library, std::string_view name,
                         const std::function<bool(const LibraryMember&)>& drop, int* removed) {
  *removed = 0;
  // Named for this library and this process: rebuilds of other libraries in
  // the same directory never meet it.
  const std::string temp_name = TempFileName(name.substr(name.rfind('/') + 1), ::getpid());
  auto temp_failure = [&temp_name](int error, std::string_view operation) {
    return DosResult::Fail(error, operation, temp_name);
  };
  PendingFile temp;
  if (int error = temp.Begin(name, temp_name); error != kDosOk) {
    return temp_failure(error, "create");
  }
  BlockWriter writer(temp.file());
  LibraryHeader header = library.header();
  if (int error = writer.Write(header.Serialize()); error != kDosOk) {
    return temp_failure(error, "write");
  }
  uint16_t kept = 0;
  LibraryMember member;
  while (!library.AtEnd()) {
    if (DosResult status = library.NextMember(&member); !status.ok()) return status;
    if (drop(member)) {
      ++*removed;
      if (DosResult status = library.SkipImage(); !status.ok()) return status;
      continue;
    }
    if (int error = writer.Write(member.head); error != kDosOk) return temp_failure(error, "write");
    if (DosResult status = library.CopyImage(writer, temp_name); !status.ok()) {
      return status;
    }
    ++kept;
  }
  if (DosResult status = library.Close(); !status.ok()) return status;
  if (*removed == 0) return DosResult::Done();  // temp removed as it goes out of scope

  header.member_count = kept;
  if (int error = writer.Flush(); error != kDosOk) return temp_failure(error, "write");
  if (int error = temp.file().Seek(0); error != kDosOk) return temp_failure(error, "seek");
  if (int error = temp.file().WriteExact(header.Serialize()); error != kDosOk) {
    return temp_failure(error, "write");
  }
  if (int error = temp.Commit(); error != kDosOk) return temp_failure(error, "rename");
  return DosResult::Done();
}

}  // namespace px
