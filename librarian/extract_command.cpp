#include "librarian/extract_command.h"

#include <algorithm>
#include <map>
#include <string>

#include "librarian/delete_command.h"
#include "librarian/library_reader.h"
#include "librarian/library_rebuild.h"
#include "librarian/member_name.h"
#include "platform/dos/ascii.h"
#include "platform/dos/file_batch.h"
#include "platform/dos/link_rule.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

// Extracted files go in place in batches: the files of a batch are flushed
// to the disk together, then renamed over their targets.
constexpr size_t kFilesPerBatch = 64;

// Why a member may not be written to the file its name gives, or null.
const char* Refusal(const std::string& name, FileBatch& batch, const LibraryReader& library) {
  if (!PlainFileName(name)) return "not a plain file name";
  if (AsciiUpperCase(name) == kTemporaryLibrary) return "the name of the temporary library";
  if (library.file().SameFileAs(batch.Resolve(name))) return "it would overwrite the library";
  return nullptr;
}

// The member's bytes into the file begun for it.
DosResult WriteMember(FileBatch& batch, PendingFile* file, const LibraryMember& member,
                      const std::vector<uint8_t>& image) {
  if (DosResult written = file->file().WriteExact(member.head); !written.ok()) return written;
  if (DosResult written = file->file().WriteExact(image); !written.ok()) return written;
  return batch.Finish();
}

// Puts the batch's files in place: the failure of one is reported as its close.
DosResult CommitBatch(FileBatch& batch) { return batch.Commit(); }

// One run over the library.
struct Extraction {
  Console& console;
  LibraryReader& library;
  const RequestedNames& requested;
  std::vector<ExtractedMember>* extracted;
  FileBatch batch;
  LibraryMember member;
  std::vector<uint8_t> image;
  bool refused = false;  // a file at another user's link
};

// The next member: passed over, refused, or begun in the batch and written.
DosResult ExtractNext(Extraction& run) {
  if (DosResult status = run.library.NextMember(&run.member); !status.ok()) return status;
  if (!run.requested.Contains(run.member.name_view())) return run.library.SkipImage();
  const std::string name = run.member.name();
  if (const char* refusal = Refusal(name, run.batch, run.library)) {
    run.console.Line("Not extracting " + QuotedName(name) + ": " + refusal + ".");
    return run.library.SkipImage();
  }
  if (DosResult status = run.library.ReadImage(&run.image); !status.ok()) return status;
  PendingFile* file = nullptr;
  DosResult begun = run.batch.Begin(name, &file);
  if (begun.error() == kDosForeignLink) {
    run.console.Line(ForeignLinkLine(run.console.Shown(name)));
    run.refused = true;
    return DosResult::Done();
  }
  run.console.Text("Extracting " + run.console.Shown(name) + " . . .");
  run.console.Return();
  if (!begun.ok()) return begun;
  if (DosResult status = WriteMember(run.batch, file, run.member, run.image); !status.ok()) {
    return status;
  }
  run.console.Line();
  if (run.extracted != nullptr) run.extracted->push_back({run.member.index, name});
  return DosResult::Done();
}

}  // namespace

CommandResult ExtractIcons(Console& console, const VaultCommandLine& command,
                           std::vector<ExtractedMember>* extracted) {
  console.Line();
  LibraryReader library(command.library);
  // -X changes the library afterwards: it must be writable from the start.
  const LibraryAccess access =
      extracted != nullptr ? LibraryAccess::kReadWrite : LibraryAccess::kRead;
  if (DosResult status = library.Open(command.library, access); !status.ok()) {
    if (status.error() == kDosFormatInvalid) return RefuseNonLibrary(console, command.library);
    if (status.error() == kDosForeignLink) return RefuseForeignLink(console, command.library);
    return CommandResult::Failed(status);
  }
  const RequestedNames requested(command.icons);
  Extraction run{console, library, requested, extracted, {}, {}, {}};
  while (!library.AtEnd()) {
    if (DosResult status = ExtractNext(run); !status.ok()) {
      // Files already written stay when a later step fails: the batch goes in
      // place first, and a failure of its own is the one reported.
      DosResult committed = CommitBatch(run.batch);
      return CommandResult::Failed(committed.ok() ? status : committed);
    }
    if (run.batch.size() >= kFilesPerBatch) {
      if (DosResult status = CommitBatch(run.batch); !status.ok()) {
        return CommandResult::Failed(status);
      }
    }
  }
  if (DosResult status = CommitBatch(run.batch); !status.ok()) return CommandResult::Failed(status);
  if (DosResult status = library.Close(); !status.ok()) return CommandResult::Failed(status);
  return run.refused ? CommandResult::SomeRefused() : CommandResult::Done();
}

CommandResult ExtractAndRemoveIcons(Console& console, const VaultCommandLine& command) {
  std::vector<ExtractedMember> extracted;
  CommandResult result = ExtractIcons(console, command, &extracted);
  // Refused files, the library's among them, leave only the extracted to delete.
  const bool refused = result.some_refused();
  if (result.exit_code != 0 && !(refused && !extracted.empty())) return result;
  // Of two members of one name, the later one's bytes are in the file.
  std::map<std::string, int> on_disk;
  for (const ExtractedMember& member : extracted) on_disk[member.name] = member.index;
  std::vector<int> removable;
  for (const ExtractedMember& member : extracted) {
    if (on_disk[member.name] == member.index) {
      removable.push_back(member.index);
    } else {
      console.Line("Keeping " + console.Shown(member.name) + " in " + command.library +
                   ": a later member of that name was extracted over its file.");
    }
  }
  const RequestedNames requested(command.icons);
  CommandResult deleted = DeleteMembers(console, command.library, [&](const LibraryMember& member) {
    return std::binary_search(removable.begin(), removable.end(), member.index) &&
           requested.Contains(member.name_view());
  });
  return refused && deleted.exit_code == 0 ? CommandResult::SomeRefused() : deleted;
}

}  // namespace px
