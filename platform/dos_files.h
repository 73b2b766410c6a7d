#pragma once

#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"

// The DOS file services the programs stand on: handles opened by name with
// DOS case rules, exact-count reads and writes, and the directory search.
// Every operation returns a DOS error number (kDosOk on success).
namespace px {

// Resolves a name as DOS would: an existing entry whose name matches without
// regard to case is the file (an exact match wins); otherwise the name as given.
// Only the last path component is matched loosely; directories are taken as given.
std::string ResolveName(std::string_view name);

class DosFile {
 public:
  DosFile() = default;
  ~DosFile();
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  // Create or truncate (DOS 3Ch), opened for reading and writing.
  int Create(std::string_view name);
  // Open an existing file for reading and writing (DOS 3Dh, mode 2): a
  // read-only file or a directory gives kDosAccessDenied.
  int OpenReadWrite(std::string_view name);
  // Open an existing file for reading only.
  int OpenRead(std::string_view name);
  // Create exactly this path, without resolving its case, for a temporary
  // file: an existing file of that name is removed first.
  int CreateExact(const std::string& path);

  // Exactly data.size() bytes, or kDosShortRead / kDosShortWrite.
  int ReadExact(std::span<uint8_t> data);
  int WriteExact(std::span<const uint8_t> data);
  // Reads up to data.size() bytes; *count receives how many came.
  int Read(std::span<uint8_t> data, size_t* count);

  int Seek(uint64_t offset);
  int Size(uint64_t* size) const;
  int Position(uint64_t* offset) const;
  // Cuts the file at the current position.
  int Truncate();
  // Flushes the file's data to the disk.
  int Sync();
  int Close();

  bool is_open() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

 private:
  int Open(const std::string& path, int flags);
  int fd_ = -1;
  std::string name_;
};

int EraseFile(std::string_view name);
int RenameFile(std::string_view from, std::string_view to);

// Replaces a file atomically: the bytes go to a temporary file beside the
// target, are flushed to the disk, and the temporary file is renamed over the
// target. On failure the target is untouched and the temporary file removed.
int ReplaceFile(std::string_view name, std::span<const uint8_t> data);

// A file being written beside its target, renamed over it by Commit.
// Destroyed without Commit, it removes the temporary file.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(PendingFile&& other) noexcept = default;
  PendingFile& operator=(PendingFile&& other) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // target is resolved with ResolveName; temp_name, when given, is the
  // temporary file's name, in the target's directory.
  int Begin(std::string_view target, std::string_view temp_name = {});
  // As Begin, for a target the caller has already resolved.
  int BeginResolved(std::string target, std::string_view temp_name = {});
  DosFile& file() { return file_; }
  // Flushes to the disk, closes and renames over the target.
  int Commit();
  // Closes without flushing; a FileBatch flushes and renames.
  int Finish();
  int RenameOverTarget();
  void Abandon();
  const std::string& target() const { return target_; }
  const std::string& temp_path() const { return temp_; }

 private:
  DosFile file_;
  std::string target_;
  std::string temp_;
};

// Files written beside their targets and renamed over them together, with one
// flush of the file system for the whole batch instead of one for each file.
// Targets are resolved against a listing of their directory taken once, so a
// batch of many new files costs no directory scan for each. Destroyed without
// Commit, it removes the temporary files and leaves every target as it was.
class FileBatch {
 public:
  FileBatch() = default;
  ~FileBatch();
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;

  // Starts the next file of the batch; *file stays valid until Commit.
  int Begin(std::string_view target, PendingFile** file);
  // Closes the file begun last; it is renamed at the next Commit.
  int Finish();
  // Flushes the finished files to the disk, then renames each over its target
  // in order; a file begun but not finished is dropped. A file that fails stops
  // the commit; the ones before it are in place, and *failed names it (the
  // first of the batch when the flush failed).
  int Commit(std::string* failed = nullptr);
  size_t size() const { return files_.size(); }

 private:
  std::string Resolve(std::string_view target);
  std::vector<std::unique_ptr<PendingFile>> files_;
  int pid_ = ::getpid();
  // Per directory: upper-cased name -> name on disk.
  std::map<std::string, std::map<std::string, std::string>> listings_;
};

// DOS attribute bits as the directory search reports and selects them.
enum DosAttribute : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

struct DirEntry {
  std::string name;  // the bare host name, no directory part
  uint8_t attributes = 0;
  uint64_t size = 0;
};

// True when name matches the DOS wildcard pattern (both bare names): the FCB
// rules of find-first, without regard to case. Fields are as long as the
// names need, so long host names are never cut into the name of another file.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Find-first / find-next over the directory part of pattern (the current
// directory when it has none), in the host's order sorted by name, with the
// attribute selection of the mask. "." and ".." are reported for a mask with
// kAttrDirectory, as DOS does outside the root. Returns kDosFileNotFound or
// kDosPathNotFound when nothing matches.
int FindFiles(std::string_view pattern, uint8_t attribute_mask, std::vector<DirEntry>* entries);

}  // namespace px
