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

// The copy of an unsaved icon that the editor keeps while it runs, so that a
// run that is killed or crashes loses nothing. One file a run in the state
// directory, DIR/unsaved-PID.ICS:
//   0     2530  the icon as its ICS file would hold it
//   2530  1     length of the remembered file name (0 to 8)
//   2531  n     its characters
// so the copy is itself an ICS file that Load could read.
namespace px {

struct RecoveredIcon {
  IcsHeader header;
  CellArray cells{};
  std::string file_name;
};

std::vector<uint8_t> EncodeRecoveryCopy(const IcsHeader& header, const CellArray& cells,
                                        std::string_view file_name);
// Nothing when the bytes are no copy: too short or long, a size outside
// 2..50, a name too long or with other than printable characters.
std::optional<RecoveredIcon> DecodeRecoveryCopy(std::span<const uint8_t> bytes);

// The copies in dir, the most recently written first.
std::vector<StateFile> FindRecoveryCopies(const std::string& dir);
// A name in dir for this run's copy that no copy there has yet.
std::string NewRecoveryPath(const std::string& dir);

// Keeps one copy up to date from the editor's command loop: the loop passes
// whether there are unsaved changes and a number that changes with the icon.
// Writes go to a background thread, at most one a second; a copy that cannot
// be written is reported once through TakeFailure and never stops the editor.
class RecoveryCopy {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kInterval = std::chrono::seconds(1);

  // present: a copy of the icon at version 0 already is at path (--recover).
  RecoveryCopy(std::string path, bool present);

  void Keep(bool unsaved, uint64_t version, Clock::time_point now,
            const std::function<std::vector<uint8_t>()>& encode);
  // As Keep, whatever the time: for an end other than Quit, where the newest
  // state should not wait for the second to pass.
  void KeepNow(bool unsaved, uint64_t version,
               const std::function<std::vector<uint8_t>()>& encode) {
    Keep(unsaved, version, Clock::time_point::max(), encode);
  }
  // A normal end: the copy removed, and gone when this returns; nothing is
  // kept after it.
  void Discard();
  // Waits for the writes asked so far (tests).
  void Wait() { writer_.Wait(); }
  std::string TakeFailure() { return writer_.TakeFailure(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  BackgroundWriter writer_;
  bool on_disk_ = false;  // written, or asked to be
  bool discarded_ = false;
  uint64_t version_ = 0;  // what was last asked to be written
  std::optional<Clock::time_point> last_write_;
};

}  // namespace px
