/*
 * Lookups call stat or lstat directly and turn a failure into kNothing, while work that changes
 * the disk or reads a file's bytes goes through Host() and returns a DosResult placed with a verb
 * and a path. New folders and replaced files are followed by a flush of the folder that holds
 * their name. No state is kept between calls.
 */
#include "platform/dos/host_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/dos/host_files.h"
#include "platform/dos/private/dos_path.h"
#include "platform/dos/run_lock.h"

namespace px {
namespace {

// st is read only after a successful call; a denied folder gives kNothing just as a missing name
// does.
HostPathInfo InfoOf(int stat_result, const struct stat& st) {
  if (stat_result != 0) return {};
  HostPathInfo info;
  info.kind = S_ISREG(st.st_mode)   ? HostKind::kRegularFile
              : S_ISDIR(st.st_mode) ? HostKind::kDirectory
                                    : HostKind::kOther;
  // The seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005.
  info.modified_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return info;
}

// The host may take fewer bytes than offered, so each turn goes on from done: if 4 of 10 bytes are
// taken, the next call offers 6 from offset 4. Empty bytes make no call and give kDosOk.
int WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = Host().Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno);
    }
    // Without this a write that takes nothing would repeat for ever.
    if (n == 0) return kDosShortWrite;
    done += static_cast<size_t>(n);
  }
  return kDosOk;
}

}  // namespace

HostPathInfo LookUpPath(const std::string& path) {
  struct stat st {};
  const int result = ::stat(path.c_str(), &st);
  return InfoOf(result, st);
}

HostPathInfo LookUpName(const std::string& path) {
  struct stat st {};
  const int result = ::lstat(path.c_str(), &st);
  return InfoOf(result, st);
}

DosResult ListHostDirectory(const std::string& dir, std::vector<std::string>* names) {
  names->clear();
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) return DosResult::Fail(dos_path::LastError(), "list", dir);
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names->emplace_back(name);
  }
  ::closedir(stream);
  return DosResult::Done();
}

DosResult MakeHostDirectories(const std::string& dir) {
  if (dir.empty()) return DosResult::Done();
  const HostKind kind = LookUpPath(dir).kind;
  if (kind != HostKind::kNothing) {
    return DosResult::From(kind == HostKind::kDirectory ? kDosOk : kDosPathNotFound, "make", dir);
  }
  // Parents are made first: "a/b/c" recurses to "a/b", then to "a". A slash at position 0 ends the
  // recursion, since the root needs no making.
  const size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (DosResult made = MakeHostDirectories(dir.substr(0, slash)); !made.ok()) return made;
  }
  if (Host().Mkdir(dir.c_str(), 0700) != 0) {
    // Another process may have made the folder since the lookup, or dir ended in a slash and the
    // recursion made it just now.
    if (errno == EEXIST) return DosResult::Done();
    return DosResult::Fail(dos_path::LastError(), "make", dir);
  }
  // The new folder's name survives a power cut only once its parent is flushed.
  const std::string parent = slash == std::string::npos ? "" : dir.substr(0, slash + 1);
  return DosResult::From(dos_path::SyncDirectoryOf(parent), "make", dir);
}

DosResult ReadHostFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes) {
  bytes->clear();
  const int fd = Host().Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd < 0) return DosResult::Fail(dos_path::LastError(), "open", path);
  uint8_t buffer[4096];
  int error = kDosOk;
  while (true) {
    const ssize_t n = Host().Read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Taken at once, because the Close below may change errno.
    if (n < 0) error = dos_path::LastError();
    if (n <= 0) break;
    // Tested before appending, so bytes never exceeds limit: with 5000, blocks of 4096 and 904
    // pass and one more byte fails. After a failure bytes still holds the earlier blocks.
    if (bytes->size() + static_cast<size_t>(n) > limit) {
      error = kDosFormatInvalid;
      break;
    }
    bytes->insert(bytes->end(), buffer, buffer + n);
  }
  Host().Close(fd);
  return DosResult::From(error, "read", path);
}

DosResult ReplaceHostFile(const std::string& path, const std::string& temp,
                          std::span<const uint8_t> bytes) {
  const int fd = CreateHeldFile(temp, O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return DosResult::Fail(dos_path::LastError(), "create", temp);
  int error = WriteAll(fd, bytes);
  // EINVAL means the file cannot be flushed at all, which does not count as a failed write. The
  // flush precedes the rename, else a power cut could leave path naming a file without its bytes.
  if (error == kDosOk && Host().Fsync(fd) != 0 && errno != EINVAL) error = dos_path::LastError();
  if (error == kDosOk && Host().Rename(temp.c_str(), path.c_str()) != 0) {
    error = dos_path::LastError();
  }
  // Close stands first in the condition so that it runs after an earlier error too; that earlier
  // error is the one reported.
  if (Host().Close(fd) != 0 && error == kDosOk && errno != EINTR) error = dos_path::LastError();
  if (error != kDosOk) {
    Host().Unlink(temp.c_str());
    return DosResult::Fail(error, "write", path);
  }
  // The rename survives a power cut only once the folder is flushed.
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  // A failure here is reported although path already names the new file.
  return DosResult::From(dos_path::SyncDirectoryOf(dir), "write", path);
}

DosResult RemoveHostFile(const std::string& path) {
  if (Host().Unlink(path.c_str()) != 0 && errno != ENOENT) {
    return DosResult::Fail(dos_path::LastError(), "remove", path);
  }
  return DosResult::Done();
}

}  // namespace px
