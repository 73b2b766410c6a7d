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
  if (DosResult written = pending.file().WriteExact(data); !written.ok()) return written;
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
  return BeginAs(ResolveName(target), target, temp_name, /*look=*/true);
}

DosResult PendingFile::BeginResolved(std::string target, std::string_view temp_name) {
  const std::string shown = target;
  return BeginAs(std::move(target), shown, temp_name, /*look=*/true);
}

DosResult PendingFile::BeginAbsent(std::string target, std::string_view temp_name) {
  const std::string shown = target;
  return BeginAs(std::move(target), shown, temp_name, /*look=*/false);
}

DosResult PendingFile::BeginAs(std::string target, std::string_view shown,
                               std::string_view temp_name, bool look) {
  Abandon();
  shown_ = shown;
  target_ = std::move(target);
  if (!look) {
    if (SplitPath(target_).second.empty())
      return DosResult::Fail(kDosPathNotFound, "create", shown_);
    return CreateTemp(temp_name, nullptr);
  }
  if (SplitPath(target_).second.empty()) return DosResult::Fail(kDosPathNotFound, "create", shown_);
  struct stat st;
  bool named = lstat(target_.c_str(), &st) == 0;
  // The file a link names is replaced and the link stays a link, where the
  // link rule follows it.
  if (named && S_ISLNK(st.st_mode)) {
    std::string followed;
    if (DosResult found = WriteTarget(target_, &followed); !found.ok()) {
      return found.At("create", shown_);
    }
    target_ = std::move(followed);
    named = lstat(target_.c_str(), &st) == 0;
  }
  // A link still here leads to nothing: the file written takes its place.
  const bool replacing = named && !S_ISLNK(st.st_mode);
  // Only a regular file is replaced, and DOS cannot create over a read-only one.
  if (replacing && (!S_ISREG(st.st_mode) || ReadOnly(st))) {
    return DosResult::Fail(kDosAccessDenied, "create", shown_);
  }
  return CreateTemp(temp_name, replacing ? &st : nullptr);
}

DosResult PendingFile::CreateTemp(std::string_view temp_name, const struct stat* replaced) {
  auto [dir, base] = SplitPath(target_);
  temp_ = dir + (temp_name.empty() ? TempFileName(base, getpid()) : std::string(temp_name));
  // Registered before it exists, so no moment has it on disk unregistered.
  guard_ = TempFileGuard(temp_);
  // Its failures are placed with the target as shown. Made with the replaced
  // file's permission bits, so it is never open to more users than that was.
  const unsigned mode = replaced != nullptr ? replaced->st_mode & 0777u : 0666u;
  if (DosResult created = file_.CreateExact(temp_, shown_, mode); !created.ok()) {
    guard_.Release();
    temp_.clear();
    return created;
  }
  // The new file takes the place of the old one with its owner and mode.
  if (replaced != nullptr)
    file_.KeepAccessOf(replaced->st_uid, replaced->st_gid, replaced->st_mode);
  return DosResult::Done();
}

DosResult PendingFile::AtClose(int error) const { return DosResult::From(error, "close", shown_); }

DosResult PendingFile::Finish(bool to_disk) {
  if (temp_.empty() || !file_.is_open()) return AtClose(kDosAccessDenied);
  if (to_disk) file_.StartWriteback();
  finished_ = true;
  return DosResult::Done();
}

DosResult PendingFile::RenameOverTarget() {
  if (temp_.empty()) return AtClose(kDosAccessDenied);
  if (Host().Rename(temp_.c_str(), target_.c_str()) != 0) return AtClose(LastError());
  guard_.Release();
  temp_.clear();
  return DosResult::Done();
}

DosResult PendingFile::RenameToNewTarget() {
  if (temp_.empty()) return AtClose(kDosAccessDenied);
#ifdef __EMSCRIPTEN__
  // The browser's file system has neither RENAME_NOREPLACE nor hard links,
  // and its page is the one program that writes there (one tab at a time).
  struct stat existing {};
  if (::lstat(target_.c_str(), &existing) == 0) return AtClose(kDosFileExists);
  if (Host().Rename(temp_.c_str(), target_.c_str()) != 0) return AtClose(LastError());
#else
  if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return AtClose(kDosFileExists);
    if (errno != EINVAL && errno != ENOSYS) return AtClose(LastError());
    // No RENAME_NOREPLACE on this file system: a hard link is made only
    // where no file is either.
    if (Host().Link(temp_.c_str(), target_.c_str()) != 0)
      return AtClose(errno == EEXIST ? kDosFileExists : LastError());
    Host().Unlink(temp_.c_str());
  }
#endif
  guard_.Release();
  temp_.clear();
  return DosResult::Done();
}

DosResult PendingFile::Commit(bool replace) {
  if (temp_.empty()) return AtClose(kDosAccessDenied);
  // Renamed while still open, so this run holds the file (and no other run
  // takes it for stale) until it has its name.
  DosResult done = file_.Sync();
  if (done.ok()) done = replace ? RenameOverTarget() : RenameToNewTarget();
  if (DosResult closed = file_.Close(); done.ok()) done = closed;
  if (!done.ok()) {
    Abandon();
    return done.At("close", shown_);
  }
  return AtClose(SyncDirectoryOf(SplitPath(target_).first));
}

void PendingFile::Abandon() {
  finished_ = false;
  file_.Close().Ignore();  // the file is removed: its close error does not matter
  if (!temp_.empty()) {
    Host().Unlink(temp_.c_str());
    temp_.clear();
  }
  guard_.Release();
}

}  // namespace px
