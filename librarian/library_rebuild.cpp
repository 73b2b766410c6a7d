#include "librarian/library_rebuild.h"

#include "platform/dos/host_process.h"
#include "platform/dos/pending_file.h"
#include "platform/dos/temp_files.h"

namespace px {

DosResult RebuildLibrary(LibraryReader& library, std::string_view name,
                         const std::function<bool(const LibraryMember&)>& drop, int* removed) {
  *removed = 0;
  // Named for this library and this process: rebuilds of other libraries in
  // the same directory never meet it.
  const std::string temp_name = TempFileName(name.substr(name.rfind('/') + 1), ThisProcessId());
  auto temp_failure = [&temp_name](int error, std::string_view operation) {
    return DosResult::Fail(error, operation, temp_name);
  };
  PendingFile temp;
  if (DosResult begun = temp.Begin(name, temp_name); !begun.ok()) {
    return begun.At("create", temp_name);
  }
  LibraryHeader header = library.header();
  if (int error = temp.file().WriteExact(header.Serialize()); error != kDosOk) {
    return temp_failure(error, "write");
  }
  // The kept members are copied a run at a time, by the kernel where it can:
  // a run of them ends at each member dropped, and at the last member.
  uint64_t run_start = library.position();
  auto copy_run = [&](uint64_t run_end) {
    bool read_failed = false;
    int error = temp.file().CopyFrom(library.file(), run_start, run_end - run_start, &read_failed);
    if (error == kDosOk) return DosResult::Done();
    return read_failed ? DosResult::Fail(error, "read", library.shown_name())
                       : temp_failure(error, "write");
  };
  uint16_t kept = 0;
  LibraryMember member;
  while (!library.AtEnd()) {
    if (DosResult status = library.NextMember(&member); !status.ok()) return status;
    if (DosResult status = library.SkipImage(); !status.ok()) return status;
    if (!drop(member)) {
      ++kept;
      continue;
    }
    ++*removed;
    if (DosResult status = copy_run(member.offset); !status.ok()) return status;
    run_start = library.position();
  }
  if (*removed == 0) return library.Close();  // temp removed as it goes out of scope
  if (DosResult status = copy_run(library.position()); !status.ok()) return status;
  if (DosResult status = library.Close(); !status.ok()) return status;

  header.member_count = kept;
  if (int error = temp.file().Seek(0); error != kDosOk) return temp_failure(error, "seek");
  if (int error = temp.file().WriteExact(header.Serialize()); error != kDosOk) {
    return temp_failure(error, "write");
  }
  return temp.Commit().At("rename", temp_name);
}

}  // namespace px
