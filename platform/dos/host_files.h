#pragma once

#include <sys/types.h>

// The host's file calls under the DOS file services, each with its POSIX
// signature and errno. The services make every call that opens, reads,
// writes, flushes, renames, removes or makes a folder through Host(), so a
// test can put a layer of its own in place (ScopedHostFiles) that records
// them or makes one fail. A new call goes in as one more virtual function
// whose default is the POSIX call of that name.
namespace px {

class HostFiles {
 public:
  virtual ~HostFiles() = default;

  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* data, size_t count);
  virtual ssize_t Write(int fd, const void* data, size_t count);
  virtual ssize_t Pread(int fd, void* data, size_t count, off_t offset);
  virtual ssize_t Pwrite(int fd, const void* data, size_t count, off_t offset);
  virtual ssize_t CopyFileRange(int from_fd, off_t* from_offset, int to_fd, off_t* to_offset,
                                size_t count, unsigned flags);
  virtual int Close(int fd);
  virtual int Fsync(int fd);
  virtual int Fdatasync(int fd);
  virtual int Syncfs(int fd);
  virtual int Ftruncate(int fd, off_t length);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Fchown(int fd, uid_t owner, gid_t group);
  virtual int Rename(const char* from, const char* to);
  virtual int Link(const char* from, const char* to);
  virtual int Unlink(const char* path);
  virtual int Mkdir(const char* path, mode_t mode);
};

// The layer in use: the host's own unless a ScopedHostFiles has put another
// in place. One for the whole process, as the host's file table is.
HostFiles& Host();
// True while a ScopedHostFiles is in place: calls that could bypass Host()
// (flushes through an io_uring) are then made through it.
bool HostFilesReplaced();

// Puts files in place of the current layer for its lifetime.
class ScopedHostFiles {
 public:
  explicit ScopedHostFiles(HostFiles& files);
  ~ScopedHostFiles();
  ScopedHostFiles(const ScopedHostFiles&) = delete;
  ScopedHostFiles& operator=(const ScopedHostFiles&) = delete;

 private:
  HostFiles* previous_;
};

}  // namespace px
