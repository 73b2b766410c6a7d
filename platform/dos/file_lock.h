#pragma once

#include <functional>
#include <string>

#include "platform/dos/dos_file.h"
#include "platform/dos/dos_result.h"

// Advisory locks (flock) on a file that other runs replace by renaming a new
// file over it: a lock is only good while the name still names the locked
// file, so a waiter that finds the file replaced locks the new one.
namespace px {

enum class LockMode { kShared, kExclusive };

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens path (already resolved) and locks it, waiting as long as another
  // process holds a lock that excludes ours; on_wait is called once, before
  // the first wait. kDosFileNotFound / kDosPathNotFound when there is no such
  // file, kDosNotRegularFile for one that is not a regular file, otherwise
  // the DOS error of the open; a failure's place is "open PATH".
  DosResult Acquire(const std::string& path, LockMode mode, const std::function<void()>& on_wait);
  // As Acquire, with the lock taken on *file, which opens path for reading
  // and writing (DosFile::OpenReadWrite) and is the run's handle on it: one
  // open serves the lock and the reads, and closing *file lets the lock go.
  // Where that open refuses the file (read-only, not regular, another
  // user's link) the lock is taken as Acquire takes it and *file stays
  // closed, so that the run's own open meets the refusal.
  DosResult AcquireOpen(DosFile* file, const std::string& path, LockMode mode,
                        const std::function<void()>& on_wait);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace px
