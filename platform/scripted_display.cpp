/*
 * Parses scripts and plays them into a Machine, driven by the program's own polling. Each Poll
 * tries the actions from next_ on through Step, whose Outcome says whether the action is done,
 * still waiting or blocked, and whether the next may follow in the same poll. Mouse actions need a
 * mouse poll, keys need room in the buffer, and shots wait for the buffer to empty. Polls without
 * progress add up in idle_ until Stall throws ScriptExhausted.
 */
#include "platform/scripted_display.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "platform/bios_keys.h"
#include "platform/machine.h"
#if __has_include("platform/png_writer.h")
#include "platform/png_writer.h"
// Without the writer the default shot function further down reports an error instead of drawing on
// WritePng.
#define PX_HAVE_PNG_WRITER 1
#endif

namespace px {
namespace {

// Bit values, since held_ and the action masks combine buttons with | and & ~.
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kMiddle = 4;
constexpr int kMaxWait = 100'000'000;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view Trim(std::string_view text) {
  text = TrimLeft(text);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The words of the arguments, up to a word that starts a comment.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (true) {
    text = TrimLeft(text);
    // Only a '#' at the start of a word begins a comment, so a file name may contain one further
    // in.
    if (text.empty() || text.front() == '#') break;
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

std::optional<int> Number(std::string_view word, int min, int max) {
  int value = 0;
  const char* first = word.data();
  const char* last = word.data() + word.size();
  // from_chars takes a '-' but not a '+', so the plus sign is skipped by hand.
  if (!word.empty() && word.front() == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> Buttons(std::string_view word) {
  if (word == "left") return kLeft;
  if (word == "right") return kRight;
  if (word == "middle") return kMiddle;
  if (word == "both") return kLeft | kRight;
  return std::nullopt;
}

bool EndsWithPng(std::string_view name) {
  // Something must stand before the ending, so ".png" alone is refused. The case of the ending
  // does not matter.
  if (name.size() <= 4) return false;
  std::string_view tail = name.substr(name.size() - 4);
  std::string lower;
  for (char c : tail) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == ".png";
}

std::string Describe(const ScriptAction& action) {
  return "line " + std::to_string(action.line) + " (" + action.text + ")";
}

// Parses one line that holds an action; returns an error message or "".
std::string ParseAction(std::string_view line, std::vector<ScriptAction>& actions,
                        ScriptAction base, bool& saw_nomouse) {
  size_t verb_end = 0;
  while (verb_end < line.size() && !IsBlank(line[verb_end])) ++verb_end;
  const std::string_view verb = line.substr(0, verb_end);
  const std::string_view rest = line.substr(verb_end);
  const std::vector<std::string_view> words = Words(rest);

  // The reference returned holds only until the next add, since emplace_back may move the actions.
  auto add = [&](ScriptStep step) -> ScriptAction& {
    ScriptAction& action = actions.emplace_back(base);
    action.step = step;
    return action;
  };
  auto coordinates = [&](int& x, int& y) {
    std::optional<int> vx, vy;
    if (words.size() >= 2) {
      vx = Number(words[0], -32768, 32767);
      vy = Number(words[1], -32768, 32767);
    }
    if (!vx || !vy) return false;
    x = *vx;
    y = *vy;
    return true;
  };

  const bool pointer = verb == "move" || verb == "down" || verb == "up" || verb == "click";
  if (pointer && saw_nomouse) return "a script with nomouse has no pointer to move or press";
  if (verb == "nomouse") {
    if (!words.empty()) return "nomouse takes nothing after it";
    // A pointer action after nomouse is refused above and nomouse after any action here, so a
    // script cannot mix the two.
    if (!actions.empty()) return "nomouse must come before any action";
    saw_nomouse = true;
    return "";
  }
  if (verb == "move") {
    int x = 0, y = 0;
    if (words.size() != 2 || !coordinates(x, y)) return "move needs two numbers X Y";
    ScriptAction& action = add(ScriptStep::kMove);
    action.x = x;
    action.y = y;
    return "";
  }
  if (verb == "down") {
    std::optional<int> mask = words.size() == 1 ? Buttons(words[0]) : std::nullopt;
    if (!mask) return "down needs one of left, right, middle, both";
    add(ScriptStep::kDown).buttons = *mask;
    return "";
  }
  if (verb == "up") {
    std::optional<int> mask = kLeft | kRight | kMiddle;
    if (words.size() > 1) return "up takes at most one of left, right, middle, both";
    if (words.size() == 1) mask = Buttons(words[0]);
    if (!mask) return "up takes one of left, right, middle, both, or nothing";
    add(ScriptStep::kUp).buttons = *mask;
    return "";
  }
  if (verb == "click") {
    int x = 0, y = 0;
    std::optional<int> mask = kLeft;
    if (words.size() == 3) mask = Buttons(words[2]);
    if (words.size() < 2 || words.size() > 3 || !coordinates(x, y) || !mask) {
      return "click needs X Y and may name left, right, middle or both";
    }
    ScriptAction& move = add(ScriptStep::kMove);
    move.x = x;
    move.y = y;
    add(ScriptStep::kDown).buttons = *mask;
    add(ScriptStep::kUp).buttons = *mask;
    return "";
  }
  if (verb == "key") {
    // The first word is literal, so "key #" types '#'.
    const std::string_view arg = TrimLeft(rest);
    // Works on the raw text because Words would take a '#' for a comment and lose it.
    size_t end = 0;
    while (end < arg.size() && !IsBlank(arg[end])) ++end;
    const std::string_view name = arg.substr(0, end);
    const std::vector<std::string_view> more = Words(arg.substr(end));
    if (name.empty() || !more.empty()) return "key needs one character or one key name";
    std::optional<BiosKey> key;
    if (name.size() == 1) {
      key = KeyForChar(name[0]);
      if (!key) return "key takes a printable character";
    } else {
      std::string lower;
      for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      key = KeyForName(lower);
      if (!key) return "unknown key name '" + std::string(name) + "'";
    }
    add(ScriptStep::kKey).key = *key;
    return "";
  }
  if (verb == "type") {
    // The text is not split into words, so inner and trailing blanks and any '#' are typed too.
    std::string_view text = rest;
    if (!text.empty()) text.remove_prefix(1);  // the blank after "type"
    if (text.empty()) return "type needs the text to type";
    for (char c : text) {
      if (!KeyForChar(c)) return "type takes printable ASCII characters only";
    }
    for (char c : text) add(ScriptStep::kKey).key = *KeyForChar(c);
    return "";
  }
  if (verb == "shot") {
    if (words.size() != 1) return "shot needs one file name";
    add(ScriptStep::kShot).file = std::string(words[0]);
    return "";
  }
  if (verb == "wait") {
    std::optional<int> polls = words.size() == 1 ? Number(words[0], 0, kMaxWait) : std::nullopt;
    if (!polls) return "wait needs a number of polls from 0 to " + std::to_string(kMaxWait);
    add(ScriptStep::kWait).polls = *polls;
    return "";
  }
  return "unknown action '" + std::string(verb) + "'";
}

}  // namespace

ScriptParse ParseScript(std::string_view text) {
  ScriptParse result;
  bool nomouse = false;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    ++number;
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    // Steps over the newline. On the last line this goes past the end of the text and stops the
    // loop.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const std::string_view content = TrimLeft(line);
    if (content.empty() || content.front() == '#') continue;
    ScriptAction base;
    base.line = number;
    base.text = std::string(Trim(line));
    const std::string error = ParseAction(content, result.script.actions, base, nomouse);
    if (!error.empty()) {
      result.script.actions.clear();
      result.error = "line " + std::to_string(number) + ": " + error + ": " + base.text;
      return result;
    }
  }
  // Set only once every line has parsed; after an error the caller has the message and an empty
  // list.
  result.script.mouse = !nomouse;
  return result;
}

ScriptedDisplay::ScriptedDisplay(Script script, ScriptOptions options)
    : script_(std::move(script)), options_(std::move(options)) {
  if (!options_.write_shot) {
    // The ending is checked only for the built-in writer; a write_shot given by the caller gets
    // whatever name the script has.
    png_files_only_ = true;
#ifdef PX_HAVE_PNG_WRITER
    options_.write_shot = [](const std::string& file, const Screen& screen) {
      return WritePng(file, screen);
    };
#else
    // Any non-zero result counts as a failure, so each shot then ends the script with error 1.
    options_.write_shot = [](const std::string&, const Screen&) { return 1; };
#endif
  }
  // With 1, the first poll without progress is already a stall and a shot waits for the keys for
  // one poll at most.
  if (options_.grace_polls < 1) options_.grace_polls = 1;
}

void ScriptedDisplay::Poll(PollKind kind, Machine& machine) {
  ++polls_;
  if (kind == PollKind::kMouse) ++mouse_polls_;
  if (kind == PollKind::kKey) ++key_polls_;

  // The program reading keys or a button change still to be seen is progress
  // of the program's own.
  const KeyQueue& keys = machine.keys();
  // Fewer keys than at the end of the last poll means that the program has read some since.
  bool progress = keys.size() < keys_seen_ || machine.pointer().has_pending();
  bool shot_waiting = false;

  // At most one action that the program can notice is applied per poll; shots and "wait 0" let the
  // next one follow. With an empty key buffer, "shot a.png", "wait 0" and "key x" all happen in
  // one poll, and the action after them waits for the next.
  while (!finished()) {
    const ScriptAction& action = script_.actions[next_];
    const Outcome outcome = Step(action, kind, machine);
    if (outcome == Outcome::kBlocked) {
      shot_waiting = action.step == ScriptStep::kShot;
      break;
    }
    // A running wait counts as progress too, so it may last longer than grace_polls without a
    // stall.
    progress = true;
    if (outcome == Outcome::kWaiting) break;
    // Reached only by finished actions. One that is blocked or waiting is neither logged nor
    // passed, and the next poll tries it again.
    log_.push_back({polls_, action.line, action.step});
    ++next_;
    if (outcome == Outcome::kApplied) break;
  }
  // Taken after the steps above so that a key pushed in this poll is included; otherwise the
  // program reading that key would not show as a smaller queue.
  keys_seen_ = keys.size();

  // A shot waiting for the key buffer is taken after the grace anyway, so it
  // is no stall.
  if (progress || shot_waiting) {
    // Only polls in a row count: with grace_polls 3, the third one without progress throws.
    idle_ = 0;
  } else if (++idle_ >= options_.grace_polls) {
    Stall();
  }
}

// Tries one action and may be called for the same one on many polls. Between the calls, wait_left_
// and shot_wait_ remember how far it has got.
ScriptedDisplay::Outcome ScriptedDisplay::Step(const ScriptAction& action, PollKind kind,
                                               Machine& machine) {
  PointerDevice& pointer = machine.pointer();
  switch (action.step) {
    case ScriptStep::kMove:
      if (kind != PollKind::kMouse) return Outcome::kBlocked;
      pointer.HostMoved(action.x, action.y);
      return Outcome::kApplied;
    case ScriptStep::kDown:
      if (kind != PollKind::kMouse) return Outcome::kBlocked;
      // The pointer is told the full set of buttons held, not the change: down left gives 1, down
      // right then 3, up left then 2.
      held_ |= action.buttons;
      pointer.HostButtons(held_);
      return Outcome::kApplied;
    case ScriptStep::kUp:
      if (kind != PollKind::kMouse) return Outcome::kBlocked;
      held_ &= ~action.buttons;
      pointer.HostButtons(held_);
      return Outcome::kApplied;
    case ScriptStep::kKey:
      // A full buffer holds the key back for a later poll instead of losing it.
      if (machine.keys().size() >= KeyQueue::kCapacity) return Outcome::kBlocked;
      machine.keys().Push(action.key);
      return Outcome::kApplied;
    case ScriptStep::kShot:
      // Keys still in the buffer may yet change the picture, so the shot waits for them, but not
      // for ever: with grace_polls 3 it is blocked on three polls and taken on the fourth.
      if (!machine.keys().empty() && shot_wait_ < options_.grace_polls) {
        ++shot_wait_;
        return Outcome::kBlocked;
      }
      // Cleared so that the next shot gets its full grace.
      shot_wait_ = 0;
      TakeShot(action, machine);
      return Outcome::kAppliedGoOn;
    case ScriptStep::kWait:
      // A negative value means that no wait is running. "wait 3" takes this poll and the next two,
      // leaving 2, 1 and 0, and the action after it comes on the fourth poll.
      if (wait_left_ < 0) wait_left_ = action.polls;
      // Only "wait 0" gets here, since a longer wait goes back to -1 as soon as it has counted
      // down. It uses up no poll.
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

// Each failure throws with the line of the action, so shots_ lists only files that were written.
void ScriptedDisplay::TakeShot(const ScriptAction& action, Machine& machine) {
  const Screen& screen = machine.screen();
  if (!screen.graphics()) {
    throw ScriptExhausted{Describe(action) + ": the screen is in text mode, there is no picture to write",
                          action.line, false};
  }
  // Only a .png name is written to, so a mistyped line never overwrites an
  // icon or a library with a picture.
  if (png_files_only_ && !EndsWithPng(action.file)) {
    throw ScriptExhausted{Describe(action) + ": a shot is written only to a file whose name ends in .png",
                          action.line, false};
  }
  const int error = options_.write_shot(action.file, screen);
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
      why = "the program did not read the mouse for " + polls + " polls";
      break;
    case ScriptStep::kKey:
      why = "the key buffer stayed full for " + polls + " polls";
      break;
    // Shots and waits do not come here, because Poll resets idle_ for both.
    default:
      why = "nothing happened for " + polls + " polls";
      break;
  }
  throw ScriptExhausted{Describe(action) + " could not be applied: " + why, action.line, false};
}

}  // namespace px
