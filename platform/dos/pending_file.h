#pragma once

#include <sys/stat.h>

#include <span>
#include <string>
#include <string_view>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_result.h"
#include "platform/dos/temp_files.h"

namespace px {

// Replaces a file atomically: the bytes go to a temporary file beside the
// target, are flushed to the disk, and the temporary file is renamed over the
// target. On failure the target is untouched and the temporary file removed;
// the failure's place is "create NAME", "write NAME" or "close NAME".
DosResult ReplaceFile(std::string_view name, std::span<const uint8_t> data);

// A file being written beside its target, renamed over it by Commit.
// Destroyed without Commit, it removes the temporary file. A failure of Begin
// has the place "create TARGET", of Finish or Commit "close TARGET", with
// TARGET as Begin was given it.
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
  DosResult Begin(std::string_view target, std::string_view temp_name = {});
  // As Begin, for a target the caller has already resolved.
  DosResult BeginResolved(std::string target, std::string_view temp_name = {});
  // As BeginResolved, for a target that a listing of its directory did not
  // hold: the target is not looked at (the rename puts the file in its place
  // whatever came there since, and follows no link).
  DosResult BeginAbsent(std::string target, std::string_view temp_name);
  // The temporary file; its failures name TARGET as Begin was given it.
  DosFile& file() { return file_; }
  // Flushes to the disk, closes and renames over the target, then flushes the
  // directory. With replace false the target must not exist: kDosFileExists
  // when it does (another process made it meanwhile), and it stays as it is.
  DosResult Commit(bool replace = true);
  // Starts writing the file out (unless to_disk is false: its file system
  // has no disk) and keeps it open; a FileBatch flushes, closes and renames it.
  DosResult Finish(bool to_disk = true);
  bool finished() const { return finished_; }
  // The renames of Commit; a failure is placed "close TARGET" as Commit's.
  DosResult RenameOverTarget();
  DosResult RenameToNewTarget();
  void Abandon();
  const std::string& target() const { return target_; }

 private:
  friend class FileBatch;  // begins each file of its batch as its listing found it
  // Begins target, shown in failure places (and in its file's) as shown;
  // look: whether the target is looked at (not for BeginAbsent).
  DosResult BeginAs(std::string target, std::string_view shown, std::string_view temp_name,
                    bool look);
  // Creates the temporary file beside the target; replaced, when given, is
  // the target's status, whose owner and mode the new file takes.
  DosResult CreateTemp(std::string_view temp_name, const struct stat* replaced);
  // Done for kDosOk, else error placed "close TARGET", TARGET as shown.
  DosResult AtClose(int error) const;

  DosFile file_;
  std::string shown_;  // the target as Begin was given it
  std::string target_;
  std::string temp_;
  TempFileGuard guard_;
  bool finished_ = false;
};

}  // namespace px
