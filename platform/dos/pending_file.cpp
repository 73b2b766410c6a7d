#include "platform/dos/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos/host_files.h"
#include "platform/dos/link_rule.h"
#include "platform/dos/private/dos_path.h"
#include "platform/dos/temp_files.h"

namespace px {

using namespace dos_path;

DosResult ReplaceFile(std::string_view name, std::span<const uint8_t> data) {
  PendingFile pending;
  if (DosResult begun = pending.Begin(name); !begun.ok()) return begun;
  if (int error = pending.file().WriteExact(data); error != kDosOk) {
    return DosResult::Fail(error, "write", name);
  }
  return pending.Commit();
}

PendingFile::~PendingFile() { Abandon(); }

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    file_ = std::move(other.file_);
    shown_ = std::move(other.shown_);
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    guard_ = std::move(other.guard_);
    finished_ = other.finished_;
    other.temp_.clear();
  }
  return *this;
}

DosResult PendingFile::Begin(std::string_view target, std::string_view temp_name) {
  std::string resolved = ResolveName(target);
  Abandon();
  shown_ = target;
  target_ = std::move(resolved);
  return DosResult::From(Start(temp_name), "create", shown_);
}

DosResult PendingFile::BeginResolved(std::string target, std::string_view temp_name) {
  Abandon();
  shown_ = target;
  target_ = std::move(target);
  return DosResult::From(Start(temp_name), "create", shown_);
}

int PendingFile::Start(std::string_view temp_name) {
  // The file a link names is replaced and the link stays a link, where the
  // link rule follows it.
  std::string followed;
  if (int error = WriteTarget(target_, &followed); error != kDosOk) return error;
  target_ = std::move(followed);
  auto [dir, base] = SplitPath(target_);
  if (base.empty()) return kDosPathNotFound;
  struct stat st;
  // A link still here leads to nothing: the file written takes its place.
  const bool replacing = lstat(target_.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
  if (replacing) {
    if (!S_ISREG(st.st_mode)) return kDosAccessDenied;
    // DOS cannot create over a read-only file.
    if (ReadOnly(st)) return kDosAccessDenied;
  }
  return CreateTemp(temp_name, replacing ? &st : nullptr);
}

DosResult PendingFile::BeginAbsent(std::string target, std::string_view temp_name) {
  Abandon();
  shown_ = target;
  target_ = std::move(target);
  if (SplitPath(target_).second.empty()) return DosResult::Fail(kDosPathNotFound, "create", shown_);
  return DosResult::From(CreateTemp(temp_name, nullptr), "create", shown_);
}

int PendingFile::CreateTemp(std::string_view temp_name, const struct stat* replaced) {
  auto [dir, base] = SplitPath(target_);
  temp_ = dir + (temp_name.empty() ? TempFileName(base, getpid()) : std::string(temp_name));
  // Registered before it exists, so no moment has it on disk unregistered.
  guard_ = TempFileGuard(temp_);
  if (int error = file_.CreateExact(temp_); error != kDosOk) {
    guard_.Release();
    temp_.clear();
    return error;
  }
  // The new file takes the place of the old one with its owner and mode.
  if (replaced != nullptr)
    file_.KeepAccessOf(replaced->st_uid, replaced->st_gid, replaced->st_mode);
  return kDosOk;
}

DosResult PendingFile::Finish() {
  if (temp_.empty() || !file_.is_open()) return DosResult::Fail(kDosAccessDenied, "close", shown_);
  file_.StartWriteback();
  finished_ = true;
  return DosResult::Done();
}

int PendingFile::RenameOverTarget() {
  if (temp_.empty()) return kDosAccessDenied;
  if (Host().Rename(temp_.c_str(), target_.c_str()) != 0) return LastError();
  guard_.Release();
  temp_.clear();
  return kDosOk;
}

int PendingFile::RenameToNewTarget() {
  if (temp_.empty()) return kDosAccessDenied;
#ifdef __EMSCRIPTEN__
  // The browser's file system has neither RENAME_NOREPLACE nor hard links,
  // and its page is the one program that writes there (one tab at a time).
  struct stat existing {};
  if (::lstat(target_.c_str(), &existing) == 0) return kDosFileExists;
  if (Host().Rename(temp_.c_str(), target_.c_str()) != 0) return LastError();
#else
  if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return kDosFileExists;
    if (errno != EINVAL && errno != ENOSYS) return LastError();
    // No RENAME_NOREPLACE on this file system: a hard link is made only
    // where no file is either.
    if (Host().Link(temp_.c_str(), target_.c_str()) != 0)
      return errno == EEXIST ? kDosFileExists : LastError();
    Host().Unlink(temp_.c_str());
  }
#endif
  guard_.Release();
  temp_.clear();
  return kDosOk;
}

DosResult PendingFile::Commit(bool replace) {
  if (temp_.empty()) return DosResult::Fail(kDosAccessDenied, "close", shown_);
  // Renamed while still open, so this run holds the file (and no other run
  // takes it for stale) until it has its name.
  int error = file_.Sync();
  if (error == kDosOk) error = replace ? RenameOverTarget() : RenameToNewTarget();
  if (int close_error = file_.Close(); error == kDosOk) error = close_error;
  if (error != kDosOk) {
    Abandon();
    return DosResult::Fail(error, "close", shown_);
  }
  return DosResult::From(SyncDirectoryOf(SplitPath(target_).first), "close", shown_);
}

void PendingFile::Abandon() {
  finished_ = false;
  static_cast<void>(file_.Close());  // the file is removed: its close error does not matter
  if (!temp_.empty()) {
    Host().Unlink(temp_.c_str());
    temp_.clear();
  }
  guard_.Release();
}

}  // namespace px
