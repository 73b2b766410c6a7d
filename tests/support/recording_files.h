#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/host_files.h"

// A file layer for tests, over the real files of the test's directory: it
// records every create, rename and remove, and can make the Nth write or the
// Nth flush fail as a full or failing disk would, or refuse to open a file as
// the host refuses a user one of no permission. Put in place with
// ScopedHostFiles; counts start at 1 from then on, and 0 fails nothing.
namespace px::testing {

class RecordingFiles : public HostFiles {
 public:
  int fail_write = 0;       // this write (or copy between files) fails with ENOSPC, writing nothing
  int fail_flush = 0;       // this flush (fsync or fdatasync of a file, syncfs) fails with EIO
  std::string refuse_open;  // a file of this name cannot be opened at all (EACCES)

  // "create NAME", "rename FROM TO", "link FROM TO", "remove NAME", in order, with this
  // process's id in temporary names shown as PID.
  std::vector<std::string> events;
  // "make DIR" for each folder made and "flush DIR" for each folder flushed,
  // DIR as the call named it, in order.
  std::vector<std::string> folder_events;
  int writes = 0;
  int flushes = 0;

  int Open(const char* path, int flags, mode_t mode) override {
    if (!refuse_open.empty() && path == refuse_open) return Fail(EACCES);
    const int fd = HostFiles::Open(path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT) != 0) events.push_back("create " + Shown(path));
    if (fd >= 0 && (flags & O_DIRECTORY) != 0) folders_[fd] = path;
    return fd;
  }
  int Close(int fd) override {
    folders_.erase(fd);
    return HostFiles::Close(fd);
  }
  int Mkdir(const char* path, mode_t mode) override {
    const int result = HostFiles::Mkdir(path, mode);
    if (result == 0) folder_events.push_back(std::string("make ") + path);
    return result;
  }
  ssize_t Write(int fd, const void* data, size_t count) override {
    if (++writes == fail_write) return Fail(ENOSPC);
    return HostFiles::Write(fd, data, count);
  }
  ssize_t Pwrite(int fd, const void* data, size_t count, off_t offset) override {
    if (++writes == fail_write) return Fail(ENOSPC);
    return HostFiles::Pwrite(fd, data, count, offset);
  }
  // A copy between files is a write too.
  ssize_t CopyFileRange(int from_fd, off_t* from_offset, int to_fd, off_t* to_offset, size_t count,
                        unsigned flags) override {
    if (++writes == fail_write) return Fail(ENOSPC);
    return HostFiles::CopyFileRange(from_fd, from_offset, to_fd, to_offset, count, flags);
  }
  int Fsync(int fd) override {
    struct stat st {};
    // A directory's fsync makes its renames durable; it flushes no data.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      const int result = HostFiles::Fsync(fd);
      if (result == 0 && folders_.contains(fd)) folder_events.push_back("flush " + folders_[fd]);
      return result;
    }
    if (++flushes == fail_flush) return Fail(EIO);
    return HostFiles::Fsync(fd);
  }
  int Fdatasync(int fd) override {
    if (++flushes == fail_flush) return Fail(EIO);
    return HostFiles::Fdatasync(fd);
  }
  int Syncfs(int fd) override {
    if (++flushes == fail_flush) return Fail(EIO);
    return HostFiles::Syncfs(fd);
  }
  int Rename(const char* from, const char* to) override {
    const int result = HostFiles::Rename(from, to);
    if (result == 0) events.push_back("rename " + Shown(from) + " " + Shown(to));
    return result;
  }
  int Link(const char* from, const char* to) override {
    const int result = HostFiles::Link(from, to);
    if (result == 0) events.push_back("link " + Shown(from) + " " + Shown(to));
    return result;
  }
  int Unlink(const char* path) override {
    const int result = HostFiles::Unlink(path);
    if (result == 0) events.push_back("remove " + Shown(path));
    return result;
  }

 private:
  std::map<int, std::string> folders_;  // the folders open, by descriptor

  static int Fail(int error) {
    errno = error;
    return -1;
  }
  static std::string Shown(const std::string& path) {
    std::string shown = path;
    const std::string pid = std::to_string(::getpid());
    for (size_t at = shown.find(pid); at != std::string::npos; at = shown.find(pid, at)) {
      shown.replace(at, pid.size(), "PID");
    }
    return shown;
  }
};

}  // namespace px::testing
