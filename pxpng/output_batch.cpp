#include "pxpng/output_batch.h"

#include "platform/dos/ascii.h"
#include "platform/dos/dir_search.h"
#include "platform/dos/dos_error.h"
#include "pxpng/icon_source.h"

namespace px {
namespace {

// Each file of a batch holds a descriptor until the commit: a batch takes at
// most half of the open-file limit, and stays within the temporary files an
// interrupt removes.
constexpr size_t kMostFilesPerCommit = 200;

size_t FilesPerCommit() { return FilesPerBatch(kMostFilesPerCommit); }

}  // namespace

std::optional<std::string> PrepareOutputFolder(const std::string& dir) {
  if (!dir.empty() && IsExistingNonDirectory(dir)) {
    return "is not a folder (--out names the folder the files go to)";
  }
  return std::nullopt;
}

OutputBatch::OutputBatch(PngReport& report)
    : report_(report), files_per_commit_(FilesPerCommit()) {}

bool OutputBatch::Claim(const std::string& path) {
  return claimed_.insert(AsciiUpperCase(path)).second;
}

bool OutputBatch::Write(const std::string& path, std::span<const uint8_t> bytes) {
  PendingFile* file = nullptr;
  DosResult written = batch_.Begin(path, &file);
  if (written.ok()) written = file->file().WriteExact(bytes);
  if (written.ok()) written = batch_.Finish();
  if (!written.ok()) {
    report_.WriteFault(path, written.error(), "cannot be written");
    return false;
  }
  pending_.push_back(path);
  if (pending_.size() >= files_per_commit_) Commit();
  return true;
}

void OutputBatch::Commit() {
  std::string failed;
  if (const DosResult committed = batch_.Commit(&failed); !committed.ok()) {
    // The files before the one that failed are in place, the rest are not;
    // the failure names the target as resolved, perhaps in another case.
    bool after = false;
    for (const std::string& path : pending_) {
      after = after || AsciiUpperCase(path) == AsciiUpperCase(failed);
      if (after) report_.Fault(path, "cannot be put in place: " + DosErrorText(committed.error()));
    }
  }
  pending_.clear();
}

}  // namespace px
