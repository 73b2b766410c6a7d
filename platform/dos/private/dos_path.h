#pragma once

// Path helpers shared by the DOS file services.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos/ascii.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/host_files.h"

namespace px::dos_path {

inline int LastError() { return DosErrorFromErrno(errno); }

// The DOS read-only attribute: no write permission bit at all. Root may write
// anything, but a read-only file stays read-only; for other users the host
// refuses the open itself.
inline bool ReadOnly(const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Splits "dir/name" into the directory part (with its slash, or empty) and the name.
inline std::pair<std::string, std::string> SplitPath(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {std::string(), std::string(path)};
  return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// ENOENT for a name whose directory does not exist is "path not found"; in a
// directory that cannot be listed the search for the name failed, and that
// failure is the answer ("access denied"), not "file not found".
inline int NotFoundError(const std::string& path) {
  auto [dir, base] = SplitPath(path);
  if (!dir.empty()) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  }
  if (access(dir.empty() ? "." : dir.c_str(), R_OK) != 0 && errno == EACCES)
    return kDosAccessDenied;
  return kDosFileNotFound;
}

inline int OpenError(const std::string& path) {
  int error = errno;
  if (error == ENOENT) return NotFoundError(path);
  return DosErrorFromErrno(error);
}

// Makes renames in a directory ("" for the current one) durable. A directory
// that cannot be opened for reading (write and search permission only) cannot
// be flushed by this process at all; a flush that fails is a write error.
inline int SyncDirectoryOf(const std::string& dir) {
  int dir_fd = Host().Open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir_fd < 0) return kDosOk;
  int error = Host().Fsync(dir_fd) != 0 && errno != EINVAL ? kDosShortWrite : kDosOk;
  Host().Close(dir_fd);
  return error;
}

}  // namespace px::dos_path
