#pragma once

#include <string>
#include <string_view>

// The temporary files the programs write beside their targets: their names,
// their removal when SIGINT, SIGTERM or SIGHUP ends the process, and the
// removal of those that a killed process left behind. A run holds each of
// its temporary files (run_lock.h) from its creation until it is renamed or
// removed, so only a file no live run holds is another run's to remove.
namespace px {

// The name of a temporary file for a target named base, of process pid:
// ".BASE.PID.pxtmp", or ".BASE.PID-SEQ.pxtmp" for one of a batch (seq >= 0).
std::string TempFileName(std::string_view base, long pid, long seq = -1);

// The process id in a name TempFileName made, or 0 when it is not one. It
// keeps two runs of one PID namespace apart; it says nothing of whether the
// run is alive.
long TempFileOwner(std::string_view name);

// Installs the handlers of SIGINT, SIGTERM and SIGHUP: each removes the
// registered temporary files, then ends the process by the same signal.
void InstallInterruptHandlers();

// A temporary file that an interrupt removes while it is registered. Paths
// are taken as given (the programs never change their directory).
class TempFileGuard {
 public:
  TempFileGuard() = default;
  explicit TempFileGuard(const std::string& path);
  ~TempFileGuard();
  TempFileGuard(TempFileGuard&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }
  TempFileGuard& operator=(TempFileGuard&& other) noexcept;
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;

  // The file is no longer ours to remove (renamed, or removed already).
  void Release();

 private:
  int slot_ = -1;
};

// Removes the temporary files in dir ("" for the current directory) that no
// live run holds; returns how many went.
int RemoveStaleTempFiles(const std::string& dir);

}  // namespace px
