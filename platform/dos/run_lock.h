#pragma once

#include <string>

// Which files a live run holds: a run locks each file it keeps for its own
// (a temporary file, the claim on a recovery copy) for as long as it needs
// it, and a file is left behind only when no run holds its lock. The locks
// are open file description locks (fcntl F_OFD_SETLK) on the whole file: the
// kernel drops them when the run ends, however it ends, and they mean the
// same from every PID namespace, where a process id may name another process
// or none.
namespace px {

// Holds fd, a file this run has just created at path (O_CREAT | O_EXCL) and
// opened for writing, waiting while a sweep holds it; false when path no
// longer names the file (a sweep removed it before the lock was taken):
// create it again. Where the
// file system has no locks the file is kept unheld, and no sweep removes it.
bool HoldNewFile(int fd, const std::string& path);

// Creates path new (O_CREAT | O_EXCL, with flags and mode) and holds it; a
// file of that name that no run holds is removed first. The descriptor, or
// -1 with errno (EEXIST when a live run holds the file of that name).
int CreateHeldFile(const std::string& path, int flags, unsigned mode);

// True when a live run holds path. Only tests: takes no lock.
bool HeldByLiveRun(const std::string& path);

// Removes path when it is a regular file that no run holds, holding it
// meanwhile, so no run takes it up between the test and the removal. True
// when it was removed.
bool RemoveUnlessHeld(const std::string& path);

// A run's claim on a name: a lock file held while the run lives. For what is
// replaced by renaming a new file over it (a lock on the replaced file would
// go with it), the claim is a file of its own beside it.
class RunClaim {
 public:
  RunClaim() = default;
  ~RunClaim() { Release(false); }
  RunClaim(RunClaim&& other) noexcept;
  RunClaim& operator=(RunClaim&& other) noexcept;
  RunClaim(const RunClaim&) = delete;
  RunClaim& operator=(const RunClaim&) = delete;

  enum class Outcome { kHeld, kTaken, kFailed };
  // Takes the claim of path, made when missing: kTaken when a live run holds
  // it, kFailed (errno set) when it cannot be made.
  Outcome Take(const std::string& path);
  // Lets the claim go; with remove, its file goes first.
  void Release(bool remove);
  bool held() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace px
