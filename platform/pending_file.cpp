/*
 * Writes a file's new content to a temporary file beside the target and renames it over the
 * target, so the old content stays in place until the new content is complete. Begin settles both
 * names and creates the temporary file, the caller writes through file(), and Commit syncs, closes
 * and renames. A non-empty temp_ marks a replacement under way; Abandon, which the destructor also
 * runs, removes a file that was not committed.
 */
#include "platform/pending_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_path.h"

namespace px {

using namespace dos_path;

int ReplaceFile(std::string_view name, std::span<const uint8_t> data) {
  PendingFile pending;
  if (int error = pending.Begin(name); error != kDosOk) return error;
  if (int error = pending.file().WriteExact(data); error != kDosOk) return error;
  return pending.Commit();
}

PendingFile::~PendingFile() { Abandon(); }

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    file_ = std::move(other.file_);
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    // A moved-from string may keep its value, and other's destructor would then unlink the file
    // this object has taken over.
    other.temp_.clear();
  }
  return *this;
}

int PendingFile::Begin(std::string_view target, std::string_view temp_name) {
  return BeginResolved(ResolveName(target), temp_name);
}

int PendingFile::BeginResolved(std::string target, std::string_view temp_name) {
  Abandon();
  target_ = std::move(target);
  auto [dir, base] = SplitPath(target_);
  if (base.empty()) return kDosPathNotFound;
  struct stat st;
  if (stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return kDosAccessDenied;
    // DOS cannot create over a read-only file.
    if (ReadOnly(st)) return kDosAccessDenied;
  }
  if (!temp_name.empty()) {
    temp_ = dir + std::string(temp_name);
  } else {
    // Process 42 replacing A.ICN writes .A.ICN.42.tmp in the same directory, which keeps the later
    // rename within one directory.
    temp_ = dir + "." + base + "." + std::to_string(getpid()) + ".tmp";
  }
  if (int error = file_.CreateExact(temp_); error != kDosOk) {
    // An empty temp_ stops Abandon from unlinking a file this object failed to create.
    temp_.clear();
    return error;
  }
  return kDosOk;
}

int PendingFile::Finish() {
  if (temp_.empty()) return kDosAccessDenied;
  return file_.Close();
}

int PendingFile::RenameOverTarget() {
  if (temp_.empty()) return kDosAccessDenied;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return LastError();
  temp_.clear();
  return kDosOk;
}

int PendingFile::Commit() {
  if (temp_.empty()) return kDosAccessDenied;
  int error = file_.Sync();
  // The file is closed even after a failed sync, and the earlier error is the one returned.
  if (int close_error = file_.Close(); error == kDosOk) error = close_error;
  if (error == kDosOk) error = RenameOverTarget();
  if (error != kDosOk) {
    Abandon();
    return error;
  }
  SyncDirectoryOf(SplitPath(target_).first);
  return kDosOk;
}

void PendingFile::Abandon() {
  static_cast<void>(file_.Close());  // the file is removed: its close error does not matter
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

}  // namespace px
