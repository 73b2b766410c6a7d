/*
 * Plays a parsed script as host input, driven by the program's own polling. Each Poll starts at
 * next_ and hands actions to Step, whose outcome decides whether the poll ends, goes on to the
 * next action or retries the same one later. Applied actions are logged with the poll's number.
 * idle_ counts polls without progress in a row; at grace_polls, Stall throws ScriptExhausted, as
 * TakeShot does when a picture cannot be written.
 */
#include "platform/playback/scripted_display.h"

#include <string_view>
#include <utility>

#include "platform/codecs/png_writer.h"
#include "platform/dos/ascii.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/link_rule.h"
#include "platform/pc/machine.h"

namespace px {
namespace {

bool EndsWithPng(std::string_view name) {
  // Something must stand before the extension: ".png" alone is refused, "a.PNG" is accepted.
  if (name.size() <= 4) return false;
  return AsciiLowerCase(name.substr(name.size() - 4)) == ".png";
}

std::string Describe(const ScriptAction& action) {
  return "line " + std::to_string(action.line) + " (" + action.text + ")";
}

}  // namespace

ScriptedDisplay::ScriptedDisplay(Script script, ScriptOptions options)
    : script_(std::move(script)), options_(std::move(options)) {
  // The limit to .png names goes with the default writer only; a writer supplied by the caller
  // gets any name.
  if (!options_.write_shot) {
    png_files_only_ = true;
    options_.write_shot = [](const std::string& file, const Screen& screen) {
      return WritePng(file, screen);
    };
  }
  // With a grace of 0, a shot would not wait for the key buffer at all.
  if (options_.grace_polls < 1) options_.grace_polls = 1;
}

void ScriptedDisplay::Poll(PollKind kind, Machine& machine) {
  ++polls_;
  if (kind == PollKind::kMouse) ++mouse_polls_;
  if (kind == PollKind::kKey) ++key_polls_;

  // The program reading keys or a button change still to be seen is progress
  // of the program's own.
  const KeyQueue& keys = machine.keys();
  // keys_seen_ is the queue's size at the end of the previous poll, so 3 then and 2 now means that
  // a key was taken in between.
  bool progress = keys.size() < keys_seen_ || machine.pointer().has_pending();
  bool shot_waiting = false;

  // Only kAppliedGoOn continues the loop, so one poll may take several shots but applies at most
  // one input action.
  while (!finished()) {
    const ScriptAction& action = script_.actions[next_];
    const Outcome outcome = Step(action, kind, machine);
    if (outcome == Outcome::kBlocked) {
      shot_waiting = action.step == ScriptStep::kShot;
      break;
    }
    progress = true;
    // An unfinished wait counts as progress, so a wait longer than the grace does not stall. next_
    // stays on it for the next poll.
    if (outcome == Outcome::kWaiting) break;
    log_.push_back({polls_, action.line, action.step});
    ++next_;
    if (outcome == Outcome::kApplied) break;
  }
  // Stored after the loop so that a key pushed in this poll is included; otherwise its removal
  // before the next poll would not show as progress.
  keys_seen_ = keys.size();

  // A shot waiting for the key buffer is taken after the grace anyway, so it
  // is no stall.
  if (progress || shot_waiting) {
    idle_ = 0;
  } else if (++idle_ >= options_.grace_polls) {
    Stall();
  }
}

ScriptedDisplay::Outcome ScriptedDisplay::Step(const ScriptAction& action, PollKind kind,
                                               Machine& machine) {
  PointerDevice& pointer = machine.pointer();
  switch (action.step) {
    case ScriptStep::kMove:
      // Pointer actions are held back until the program polls the mouse, and later actions wait
      // behind them, so the script's order is kept.
      if (kind != PollKind::kMouse) return Outcome::kBlocked;
      pointer.HostMoved(action.x, action.y);
      return Outcome::kApplied;
    case ScriptStep::kDown:
      if (kind != PollKind::kMouse) return Outcome::kBlocked;
      // held_ keeps the buttons down across actions: with left (1) held, "down right" reports 1 |
      // 2 = 3.
      held_ |= action.buttons;
      pointer.HostButtons(held_);
      return Outcome::kApplied;
    case ScriptStep::kUp:
      if (kind != PollKind::kMouse) return Outcome::kBlocked;
      held_ &= ~action.buttons;
      pointer.HostButtons(held_);
      return Outcome::kApplied;
    case ScriptStep::kTap:
      if (kind != PollKind::kMouse) return Outcome::kBlocked;
      pointer.HostMoved(action.x, action.y);
      // Press and release are reported within one poll, and buttons already down stay down: with 1
      // held, a tap of 2 reports 3 and then 1.
      pointer.HostButtons(held_ | action.buttons);
      pointer.HostButtons(held_);
      return Outcome::kApplied;
    case ScriptStep::kKey:
      if (machine.keys().size() >= KeyQueue::kCapacity) return Outcome::kBlocked;
      machine.keys().Push(action.key);
      return Outcome::kApplied;
    case ScriptStep::kFullscreen: fullscreen_ = !fullscreen_; return Outcome::kApplied;
    case ScriptStep::kClose: machine.RequestClose(); return Outcome::kApplied;
    case ScriptStep::kDrop: machine.HostDroppedFile(action.file); return Outcome::kApplied;
    case ScriptStep::kShot:
      // Waiting for an empty buffer lets the program read the keys sent earlier before the picture
      // is taken. With a grace of 3, the shot is blocked for three polls and taken on the fourth.
      if (!machine.keys().empty() && shot_wait_ < options_.grace_polls) {
        ++shot_wait_;
        return Outcome::kBlocked;
      }
      shot_wait_ = 0;
      TakeShot(action, machine);
      return Outcome::kAppliedGoOn;
    case ScriptStep::kWait:
      // A negative wait_left_ means no wait has begun. "wait 3" goes 2, 1, 0 over three polls and
      // the next action comes in the fourth; "wait 0" goes on within the same poll.
      if (wait_left_ < 0) wait_left_ = action.polls;
      if (wait_left_ == 0) {
        wait_left_ = -1;
        return Outcome::kAppliedGoOn;
      }
      if (--wait_left_ > 0) return Outcome::kWaiting;
      wait_left_ = -1;
      return Outcome::kApplied;
  }
  return Outcome::kBlocked;
}

void ScriptedDisplay::TakeShot(const ScriptAction& action, Machine& machine) {
  const Screen& screen = machine.screen();
  if (!screen.graphics()) {
    throw ScriptExhausted{
        Describe(action) + ": the screen is in text mode, there is no picture to write",
        action.line, false};
  }
  // Only a .png name is written to, so a mistyped line never overwrites an
  // icon or a library with a picture.
  if (png_files_only_ && !EndsWithPng(action.file)) {
    throw ScriptExhausted{
        Describe(action) + ": a shot is written only to a file whose name ends in .png",
        action.line, false};
  }
  const int error = options_.write_shot(action.file, screen).error();
  // Tested before the general case, which would report this error only by its number.
  if (error == kDosForeignLink) {
    throw ScriptExhausted{Describe(action) + ": " + ForeignLinkLine(action.file), action.line,
                          false};
  }
  if (error != 0) {
    throw ScriptExhausted{Describe(action) + ": cannot write " + action.file + " (DOS error " +
                              std::to_string(error) + ")",
                          action.line, false};
  }
  shots_.push_back(action.file);
}

void ScriptedDisplay::Stall() const {
  const std::string polls = std::to_string(options_.grace_polls);
  if (finished()) {
    throw ScriptExhausted{"the script ran out after " + std::to_string(polls_) +
                              " polls and the program went on polling",
                          0, true};
  }
  const ScriptAction& action = script_.actions[next_];
  std::string why;
  switch (action.step) {
    case ScriptStep::kMove:
    case ScriptStep::kDown:
    case ScriptStep::kUp:
    case ScriptStep::kTap:
      // Reached when the program polls only for other things, since these steps are blocked on any
      // poll that is not for the mouse.
      why = "the program did not read the mouse for " + polls + " polls";
      break;
    case ScriptStep::kKey: why = "the key buffer stayed full for " + polls + " polls"; break;
    default: why = "nothing happened for " + polls + " polls"; break;
  }
  throw ScriptExhausted{Describe(action) + " could not be applied: " + why, action.line, false};
}

}  // namespace px
