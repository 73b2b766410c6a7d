#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "iconfile/icon_files.h"
#include "platform/desktop/state_files.h"
#include "platform/dos/run_lock.h"

// The copy of an unsaved icon that the editor keeps while it runs, so that a
// run that is killed or crashes loses nothing. One file a run in the state
// directory, DIR/unsaved-ID.ICS (ID the process id, with -N after it when
// that name is taken):
//   0     2530  the icon as its ICS file would hold it
//   2530  1     length of the remembered file name (0 to 8)
//   2531  n     its characters
// so the copy is itself an ICS file that Load could read.
namespace px {

struct RecoveredIcon {
  IconRecord record;
  std::string file_name;
};

std::vector<uint8_t> EncodeRecoveryCopy(const IconRecord& record, std::string_view file_name);
// Nothing when the bytes are no copy: too short or long, a size outside
// 2..50, a name too long or with other than printable characters.
std::optional<RecoveredIcon> DecodeRecoveryCopy(std::span<const uint8_t> bytes);

// The copies in dir, the most recently written first.
std::vector<StateFile> FindRecoveryCopies(const std::string& dir);

// A copy belongs to its editor while that editor runs: the run holds the
// claim unsaved-ID.lock beside its copy unsaved-ID.ICS (the copy itself is
// replaced at every write, so the lock cannot be on it). A copy whose claim
// no live run holds is an earlier run's, and --recover may take it.
std::string ClaimPathFor(const std::string& copy_path);
// True while the editor that writes the copy runs.
bool RecoveryCopyInUse(const std::string& copy_path);
// Claims a name in dir for a new run's copy, one no copy has yet, into *path;
// a failure to make one is placed "claim a name in DIR".
DosResult ClaimNewRecoveryCopy(const std::string& dir, RunClaim* claim, std::string* path);
// Removes the claims in dir that no run holds and whose copy is gone.
void RemoveStaleClaims(const std::string& dir);

// Keeps one copy up to date from the editor's command loop: the loop passes
// whether there are unsaved changes and a number that changes with the icon.
// Writes go to a background thread, at most one a second; a copy that cannot
// be written is reported once through TakeFailure and never stops the editor.
class RecoveryCopy {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kInterval = std::chrono::seconds(1);

  // A new run's copy in dir, its name claimed at the first write.
  explicit RecoveryCopy(std::string dir, BackgroundWriter::Job job = {});
  // The copy of the icon at version 0 at path, recovered by this run, which
  // holds its claim (--recover).
  RecoveryCopy(std::string path, RunClaim claim, BackgroundWriter::Job job = {});
  // Finishes the writes asked for, then lets the claim go (its file too, once
  // the copy was discarded).
  ~RecoveryCopy();
  RecoveryCopy(const RecoveryCopy&) = delete;
  RecoveryCopy& operator=(const RecoveryCopy&) = delete;

  void Keep(bool unsaved, uint64_t version, Clock::time_point now,
            const std::function<std::vector<uint8_t>()>& encode);
  // As Keep, whatever the time: for an end other than Quit, where the newest
  // state should not wait for the second to pass.
  void KeepNow(bool unsaved, uint64_t version,
               const std::function<std::vector<uint8_t>()>& encode) {
    Keep(unsaved, version, Clock::time_point::max(), encode);
  }
  // A normal end: the copy's removal is asked for, and nothing is kept after
  // it. It does not wait for the disk (the window goes at once); the copy is
  // gone once Wait returns or this is destroyed.
  void Discard();
  // Waits for the writes asked so far (tests).
  void Wait() { writer_.Wait(); }
  DosResult TakeFailure();
  // "" until a new run's copy has its name.
  const std::string& path() const { return path_; }

 private:
  std::string dir_;
  std::string path_;
  DosResult failure_;  // of the claim, told before the writer's
  bool claim_failed_ = false;
  // Before the writer: let go only after its last request is done.
  RunClaim claim_;
  BackgroundWriter writer_;
  bool on_disk_ = false;  // written, or asked to be
  bool discarded_ = false;
  uint64_t version_ = 0;  // what was last asked to be written
  std::optional<Clock::time_point> last_write_;
};

}  // namespace px
