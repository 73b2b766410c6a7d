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
  // The temporary library is shown by its own name.
  auto on_temp = [&temp_name](const DosResult& outcome, std::string_view operation) {
    return outcome.At(operation, temp_name);
  };
  PendingFile temp;
  if (DosResult begun = temp.Begin(name, temp_name); !begun.ok()) {
    return begun.At("create", temp_name);
  }
  // The kept members are copied a run at a time, by the kernel where it can:
  // a run of them ends at each member dropped, and at the last member. The
  // first run starts with the library's header; its count is set at the end.
  uint64_t run_start = 0;
  auto copy_run = [&](uint64_t run_end) {
    bool read_failed = false;
    const DosResult copied =
        temp.file().CopyFrom(library.file(), run_start, run_end - run_start, &read_failed);
    return read_failed ? library.Shown(copied, "read") : on_temp(copied, "write");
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
    // The disk starts on what is copied while the walk goes on; the flush
    // at the end waits for the rest.
    temp.file().StartWriteback();
    run_start = library.position();
  }
  if (*removed == 0) return library.Close();  // temp removed as it goes out of scope
  if (DosResult status = copy_run(library.position()); !status.ok()) return status;

  LibraryHeader header = library.header();
  header.member_count = kept;
  if (DosResult written = temp.file().WriteExactAt(header.Serialize(), 0); !written.ok()) {
    return on_temp(written, "write");
  }
  if (DosResult status = temp.Commit().At("rename", temp_name); !status.ok()) return status;
  // Closed only now: the library's handle may be what holds it for this run.
  return library.Close();
}

}  // namespace px
