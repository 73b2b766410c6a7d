#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/file_batch.h"
#include "pxpng/report.h"

// Where pxpng's export and import put their files: written beside their
// targets and renamed over them a batch at a time.
namespace px {

// Why dir cannot take the run's files; nothing when it can, or when it does
// not exist (each file then says so).
std::optional<std::string> PrepareOutputFolder(const std::string& dir);

// The files written and not yet in place: a batch of them is flushed to the
// disk and renamed over its targets together, then the folder flushed once.
class OutputBatch {
 public:
  explicit OutputBatch(PngReport& report);
  ~OutputBatch() { Commit(); }
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

  // False when a file of this run went to that name already (names are
  // matched without regard to case, as the file services find them).
  bool Claim(const std::string& path);

  // The file's bytes, in place at the next commit. False, with the fault
  // reported, when it cannot be written.
  bool Write(const std::string& path, std::span<const uint8_t> bytes);

  // Puts the batch in place; a file that fails is reported with every file
  // after it.
  void Commit();

 private:
  PngReport& report_;
  FileBatch batch_;
  size_t files_per_commit_;
  std::vector<std::string> pending_;
  std::set<std::string> claimed_;
};

}  // namespace px
