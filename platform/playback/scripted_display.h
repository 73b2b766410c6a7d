#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_result.h"
#include "platform/pc/display.h"
#include "platform/playback/script.h"

// A display driven by a script (platform/script.h) instead of a person:
// pointer moves, button presses and releases, keys and screenshots, applied
// in order as the program polls. Fully deterministic: the same script on the
// same program gives the same polls and the same effects. Used by the
// editor's tests and by the playback tool.
//
// When actions apply:
// - a pointer action at a mouse poll (the program's GetMouse), which then sees
//   it; one a poll, so a press is seen by at least one GetMouse before its
//   release; a tap gives the pointer device its move, press and release at
//   one poll, and the device hands them on a change a poll;
// - a key at the next poll of any kind, pushed into the key buffer; one a
//   poll, and not while the buffer is full;
// - a window key (the fullscreen switch) or a close request at the next poll
//   of any kind; one a poll;
// - a shot at the next poll of any kind at which the key buffer is empty (the
//   program has read what was typed), or after a grace of polls if it never
//   empties; the next action may follow at the same poll;
// - after a pointer action or a key, the next action waits for the next poll.
namespace px {

class Screen;

// Thrown by Poll when the script can take the program no further: it has run
// out and the program went on polling for the grace with nothing happening
// (completed), an action could not be applied for that long (the program
// stopped reading the mouse or the keys), or a shot could not be written.
struct ScriptExhausted {
  std::string message;
  int line = 0;  // the action it stopped at (0 when completed)
  bool completed = true;
};

// Writes a shot; only its DOS error number is reported.
using ShotWriter = std::function<DosResult(const std::string& file, const Screen& screen)>;

struct ScriptOptions {
  int grace_polls = 1000;
  ShotWriter write_shot;  // empty: an indexed PNG of the screen (WritePng) in FILE
};

class ScriptedDisplay final : public Display {
 public:
  explicit ScriptedDisplay(Script script, ScriptOptions options = {});

  bool has_mouse() const override { return script_.mouse; }
  bool has_keyboard() const override { return true; }
  void Poll(PollKind kind, Machine& machine) override;
  void SetTitle(std::string_view title) override { title_ = title; }

  // What happened so far, for tests.
  struct Applied {
    int poll;  // 1-based number of the poll that applied it
    int line;
    ScriptStep step;
    bool operator==(const Applied&) const = default;
  };
  const std::vector<Applied>& log() const { return log_; }
  const std::vector<std::string>& shots() const { return shots_; }
  int polls() const { return polls_; }
  int mouse_polls() const { return mouse_polls_; }
  int key_polls() const { return key_polls_; }
  const std::string& title() const { return title_; }
  // Whether the window would be fullscreen now (no window: nothing shows it).
  bool fullscreen() const { return fullscreen_; }
  // Every action has been applied.
  bool finished() const { return next_ >= script_.actions.size(); }

 private:
  enum class Outcome { kApplied, kAppliedGoOn, kBlocked, kWaiting };
  Outcome Step(const ScriptAction& action, PollKind kind, Machine& machine);
  void TakeShot(const ScriptAction& action, Machine& machine);
  [[noreturn]] void Stall() const;

  Script script_;
  ScriptOptions options_;
  bool png_files_only_ = false;  // shots go to files: .png names only
  size_t next_ = 0;
  int wait_left_ = -1;  // polls left of the wait at the head; -1 before it starts
  int shot_wait_ = 0;   // polls the shot at the head has waited for the key buffer
  int held_ = 0;        // the buttons the script holds down
  int idle_ = 0;        // polls in a row at which nothing happened
  size_t keys_seen_ = 0;
  int polls_ = 0;
  int mouse_polls_ = 0;
  int key_polls_ = 0;
  std::vector<Applied> log_;
  std::vector<std::string> shots_;
  std::string title_;
  bool fullscreen_ = false;
};

}  // namespace px
