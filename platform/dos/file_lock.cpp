#include "platform/dos/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/private/dos_path.h"

namespace px {
namespace {

// flock, waiting while another process holds the file (on_wait told once);
// 0 or the host's errno.
int LockWaiting(int fd, int operation, bool& waited, const std::function<void()>& on_wait) {
  int result = ::flock(fd, operation | LOCK_NB);
  if (result != 0 && errno == EWOULDBLOCK) {
    if (!waited && on_wait) on_wait();
    waited = true;
    // An interrupt ends the process here through its handler.
    do {
      result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
  }
  return result == 0 ? 0 : errno;
}

int Operation(LockMode mode) { return mode == LockMode::kExclusive ? LOCK_EX : LOCK_SH; }

// Whether path still names the file held open.
bool StillAt(const std::string& path, const struct stat& held) {
  struct stat now {};
  return ::stat(path.c_str(), &now) == 0 && now.st_ino == held.st_ino && now.st_dev == held.st_dev;
}

}  // namespace

FileLock::~FileLock() { Release(); }

void FileLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

DosResult FileLock::Acquire(const std::string& path, LockMode mode,
                            const std::function<void()>& on_wait) {
  const auto opened = [&](int error) { return DosResult::From(error, "open", path); };
  Release();
  const int operation = Operation(mode);
  bool waited = false;
  while (true) {
    // Non-blocking, so a FIFO's open does not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return opened(dos_path::OpenError(path));
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      return opened(kDosNotRegularFile);
    }
    if (const int host_errno = LockWaiting(fd, operation, waited, on_wait); host_errno != 0) {
      ::close(fd);
      // A file system without locks: the run goes on unlocked.
      if (host_errno == ENOLCK || host_errno == EOPNOTSUPP) return DosResult::Done();
      return opened(DosErrorFromErrno(host_errno));
    }
    // The holder before us may have renamed a new library over the name.
    if (StillAt(path, held)) {
      fd_ = fd;
      return DosResult::Done();
    }
    ::close(fd);
  }
}

DosResult FileLock::AcquireOpen(DosFile* file, const std::string& path, LockMode mode,
                                const std::function<void()>& on_wait) {
  Release();
  bool waited = false;
  while (file->OpenReadWrite(path).ok() && file->regular()) {
    if (const int host_errno = LockWaiting(file->handle(), Operation(mode), waited, on_wait);
        host_errno != 0) {
      // A file system without locks: the run goes on unlocked.
      if (host_errno == ENOLCK || host_errno == EOPNOTSUPP) return DosResult::Done();
      file->Close().Ignore();  // only read: its close cannot lose anything
      return DosResult::From(DosErrorFromErrno(host_errno), "open", path);
    }
    // The holder before us may have renamed a new file over the name. Where
    // nothing has that very name, the open found one of another case: no
    // file this lock may take for it.
    if (file->SameFileAs(path)) return DosResult::Done();
    if (!dos_path::Exists(path)) break;
  }
  file->Close().Ignore();
  // Told of a wait once, however the lock comes.
  return Acquire(path, mode, waited ? std::function<void()>() : on_wait);
}

}  // namespace px
