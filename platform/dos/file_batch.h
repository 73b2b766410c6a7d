#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/file_sync.h"
#include "platform/dos/pending_file.h"

namespace px {

// How many files one batch may hold open at once: half the process's
// open-file limit, at least 1 and at most `most`.
size_t FilesPerBatch(size_t most);

// Files written beside their targets and renamed over them together: each
// file's data starts out to the disk as it is finished, the flushes of the
// whole batch go out together, and one flush of the directory follows the
// renames. Nothing but the batch's own files is flushed, and nothing in a
// folder on a file system that keeps its files in memory alone (tmpfs,
// ramfs: a flush there does nothing but wait for the kernel's workers).
// Targets are resolved against a listing of their directory taken once, so a
// batch of many new files costs no directory scan for each. Destroyed without
// Commit, it removes the temporary files and leaves every target as it was.
class FileBatch {
 public:
  FileBatch();
  ~FileBatch();
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;

  // Starts the next file of the batch; *file stays valid until Commit. A
  // failure's place is "create TARGET".
  DosResult Begin(std::string_view target, PendingFile** file);
  // Ends the file begun last; it is flushed and renamed at the next Commit.
  DosResult Finish();
  // Flushes the finished files to the disk, then renames each over its target
  // in order; a file begun but not finished is dropped. A file that fails stops
  // the commit; the ones before it are in place, and the failure's place is
  // "close TARGET" with the target as resolved (*failed, when given, names it).
  DosResult Commit(std::string* failed = nullptr);
  size_t size() const { return files_.size(); }
  // The file target names, as Begin resolves it: a name of its directory
  // listing that matches without regard to case (an exact match wins), else
  // target as given. The listing is read once and learns each file begun.
  std::string Resolve(std::string_view target) { return Resolve(target, nullptr); }

 private:
  // *listed, when given: whether the listing held the name before.
  std::string Resolve(std::string_view target, bool* listed);

  struct Member {
    std::unique_ptr<PendingFile> file;
    bool on_disk = true;  // its folder's flushes reach a disk
  };
  // Whether flushes in dir reach a disk; looked up once a folder.
  bool OnDisk(const std::string& dir);

  std::vector<Member> files_;
  FileSync sync_;
  int pid_;
  // Per directory: upper-cased name -> name on disk.
  std::map<std::string, std::map<std::string, std::string>> listings_;
  std::map<std::string, bool> on_disk_;  // by directory part
};

}  // namespace px
