#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pending_file.h"

namespace px {

// Files written beside their targets and renamed over them together, with one
// flush of the file system for the whole batch instead of one for each file.
// Targets are resolved against a listing of their directory taken once, so a
// batch of many new files costs no directory scan for each. Destroyed without
// Commit, it removes the temporary files and leaves every target as it was.
class FileBatch {
 public:
  FileBatch();
  ~FileBatch();
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;

  // Starts the next file of the batch; *file stays valid until Commit.
  [[nodiscard]] int Begin(std::string_view target, PendingFile** file);
  // Closes the file begun last; it is renamed at the next Commit.
  [[nodiscard]] int Finish();
  // Flushes the finished files to the disk, then renames each over its target
  // in order; a file begun but not finished is dropped. A file that fails stops
  // the commit; the ones before it are in place, and *failed names it (the
  // first of the batch when the flush failed).
  [[nodiscard]] int Commit(std::string* failed = nullptr);
  size_t size() const { return files_.size(); }

 private:
  std::string Resolve(std::string_view target);
  std::vector<std::unique_ptr<PendingFile>> files_;
  int pid_;
  // Per directory: upper-cased name -> name on disk.
  std::map<std::string, std::map<std::string, std::string>> listings_;
};

}  // namespace px
