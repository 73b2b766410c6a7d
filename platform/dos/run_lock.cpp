#include "platform/dos/run_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#ifdef __EMSCRIPTEN__
#include <map>
#endif

#include "platform/dos/host_files.h"

namespace px {
namespace {

// A lock of the whole file.
struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

// The lock is held elsewhere (F_OFD_SETLK's answers for a conflict).
bool Conflict(int error) { return error == EAGAIN || error == EACCES; }

bool SameFile(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Opened to be looked at, never to be read: no wait on a FIFO, no link
// followed.
int OpenToTest(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

#ifdef __EMSCRIPTEN__
// The page has no file locks and one program: a file is held while one of
// this program's descriptors holds it, and every other one is an ended run's
// (the page keeps a second tab out). A lock goes with its descriptor's close:
// an entry whose descriptor no longer shows its file is gone.
using Inode = std::pair<dev_t, ino_t>;

std::map<int, Inode>& Holders() {
  static std::map<int, Inode> holders;
  return holders;
}

Inode InodeOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {0, 0};
  return {st.st_dev, st.st_ino};
}

// Held through a descriptor other than `asking` (a descriptor's own lock never
// stands in its way).
bool Held(const Inode& inode, int asking) {
  for (auto it = Holders().begin(); it != Holders().end();) {
    if (it->first == asking) {
      ++it;
    } else if (InodeOf(it->first) != it->second) {
      it = Holders().erase(it);
    } else if (it->second == inode) {
      return true;
    } else {
      ++it;
    }
  }
  return false;
}

int LockCall(int fd, int command, struct flock* lock) {
  const Inode inode = InodeOf(fd);
  if (command == F_OFD_GETLK) {
    lock->l_type = Held(inode, fd) ? F_WRLCK : F_UNLCK;
    return 0;
  }
  if (lock->l_type == F_UNLCK) {
    Holders().erase(fd);
    return 0;
  }
  if (Held(inode, fd)) {
    errno = EAGAIN;
    return -1;
  }
  if (lock->l_type == F_WRLCK) Holders()[fd] = inode;
  return 0;
}
#else
int LockCall(int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); }
#endif

}  // namespace

bool HoldNewFile(int fd, const std::string& path) {
  struct flock lock = WholeFile(F_WRLCK);
  int result = 0;
  do {
    result = LockCall(fd, F_OFD_SETLKW, &lock);
  } while (result != 0 && errno == EINTR);
  // No locks here (some network and FUSE file systems): nothing to hold, and
  // nothing a sweep removes either.
  if (result != 0) return true;
#ifdef __EMSCRIPTEN__
  return SameFile(fd, path);
#else
  // The file was made new at path, and a sweep only ever removes one: it
  // still has its name while it has any.
  static_cast<void>(path);
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
#endif
}

int CreateHeldFile(const std::string& path, int flags, unsigned mode) {
  // A sweep that removes the file between its creation and its lock makes us
  // create it again; more than a few such races in a row is no sweep.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = Host().Open(path.c_str(), flags | O_CREAT | O_EXCL, static_cast<mode_t>(mode));
    if (fd < 0) {
      if (errno == EEXIST && RemoveUnlessHeld(path)) continue;
      return -1;
    }
    if (HoldNewFile(fd, path)) return fd;
    Host().Close(fd);
  }
  errno = EEXIST;
  return -1;
}

bool HeldByLiveRun(const std::string& path) {
  const int fd = OpenToTest(path);
  if (fd < 0) return false;
  struct flock lock = WholeFile(F_RDLCK);
  const bool held = LockCall(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

bool RemoveUnlessHeld(const std::string& path) {
  const int fd = OpenToTest(path);
  if (fd < 0) return false;
  // Looked at first without a lock, so a run taking its claim at this moment
  // rarely meets ours.
  struct flock probe = WholeFile(F_RDLCK);
  bool removed = false;
  if (LockCall(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK) {
    struct flock lock = WholeFile(F_RDLCK);
    // A file system without locks cannot tell: nothing is removed there.
    if (LockCall(fd, F_OFD_SETLK, &lock) == 0 && SameFile(fd, path)) {
      removed = Host().Unlink(path.c_str()) == 0;
    }
  }
  ::close(fd);
  return removed;
}

RunClaim::RunClaim(RunClaim&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

RunClaim& RunClaim::operator=(RunClaim&& other) noexcept {
  if (this != &other) {
    Release(false);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

RunClaim::Outcome RunClaim::Take(const std::string& path) {
  Release(false);
  // A claim whose file its holder removed as we opened it is taken again on
  // the file that path names now.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Outcome::kFailed;
    struct flock lock = WholeFile(F_WRLCK);
    if (LockCall(fd, F_OFD_SETLK, &lock) != 0 && Conflict(errno)) {
      ::close(fd);
      return Outcome::kTaken;
    }
    if (SameFile(fd, path)) {
      fd_ = fd;
      path_ = path;
      return Outcome::kHeld;
    }
    ::close(fd);
  }
  errno = EAGAIN;
  return Outcome::kFailed;
}

void RunClaim::Release(bool remove) {
  if (fd_ < 0) return;
  struct flock unlock = WholeFile(F_UNLCK);
  LockCall(fd_, F_OFD_SETLK, &unlock);
  if (remove) ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace px
