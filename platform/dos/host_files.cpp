/*
 * Outside the Emscripten build each HostFiles method hands its arguments to the host call and
 * leaves its result and errno untouched, so short counts and EINTR are the caller's to handle.
 * Host() reads one process-wide pointer, which starts at a HostFiles built on first use and which
 * ScopedHostFiles swaps and puts back. The pointer has no lock, so a swap must not overlap file
 * calls on other threads.
 */
#include "platform/dos/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace px {

int HostFiles::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t HostFiles::Read(int fd, void* data, size_t count) { return ::read(fd, data, count); }
ssize_t HostFiles::Write(int fd, const void* data, size_t count) {
  return ::write(fd, data, count);
}
ssize_t HostFiles::Pread(int fd, void* data, size_t count, off_t offset) {
  return ::pread(fd, data, count, offset);
}
ssize_t HostFiles::Pwrite(int fd, const void* data, size_t count, off_t offset) {
  return ::pwrite(fd, data, count, offset);
}
ssize_t HostFiles::CopyFileRange(int from_fd, off_t* from_offset, int to_fd, off_t* to_offset,
                                 size_t count, unsigned flags) {
#ifdef __EMSCRIPTEN__
  // The browser's file system copies the plain way (the callers fall back).
  (void)from_fd, (void)from_offset, (void)to_fd, (void)to_offset, (void)count, (void)flags;
  errno = ENOSYS;
  return -1;
#else
  return ::copy_file_range(from_fd, from_offset, to_fd, to_offset, count, flags);
#endif
}
int HostFiles::Close(int fd) { return ::close(fd); }
int HostFiles::Fsync(int fd) { return ::fsync(fd); }
int HostFiles::Fdatasync(int fd) { return ::fdatasync(fd); }
#ifdef __EMSCRIPTEN__
// The browser's file system has no syncfs: a flush of the one file.
int HostFiles::Syncfs(int fd) { return ::fsync(fd); }
#else
int HostFiles::Syncfs(int fd) { return ::syncfs(fd); }
#endif
int HostFiles::Ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int HostFiles::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int HostFiles::Fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int HostFiles::Rename(const char* from, const char* to) { return std::rename(from, to); }
int HostFiles::Link(const char* from, const char* to) { return ::link(from, to); }
int HostFiles::Unlink(const char* path) { return ::unlink(path); }
int HostFiles::Mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }

namespace {

HostFiles& HostsOwn() {
  static HostFiles files;
  return files;
}

// Returns the pointer by reference so that ScopedHostFiles can assign through it. As a local
// static it is set on first use, even when another static initializer asks for it.
HostFiles*& Current() {
  static HostFiles* current = &HostsOwn();
  return current;
}

}  // namespace

HostFiles& Host() { return *Current(); }
// Compares addresses, not types: a plain HostFiles put in place by a scope counts as replaced too.
bool HostFilesReplaced() { return Current() != &HostsOwn(); }

// previous_ takes the old pointer before the body overwrites it, so scopes nest but must end in
// reverse order. Only the address of files is kept, so files must outlive the scope.
ScopedHostFiles::ScopedHostFiles(HostFiles& files) : previous_(Current()) { Current() = &files; }
ScopedHostFiles::~ScopedHostFiles() { Current() = previous_; }

}  // namespace px
