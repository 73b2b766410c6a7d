/*
 * Turns the text of an input script into a flat list of actions and stops at the first bad line.
 * ParseScript splits the text, skips blank and comment lines and prepares a base action with the
 * line's number and text. ParseAction finds the verb in kVerbs and hands its parser a Line,
 * through which the parser appends copies of that base to the shared list. A parser returns an
 * empty string on success or a message, which ParseScript wraps with line number and text.
 */
#include "platform/playback/script.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>

#include "platform/dos/ascii.h"
#include "platform/pc/bios_keys.h"

namespace px {
namespace {

// Each button is one bit, so masks combine with OR: "both" is 1 | 2 = 3.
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
    // '#' counts only at the start of a word: "a#b # c" gives the single word "a#b".
    if (text.empty() || text.front() == '#') break;
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

// The number must fill the whole word and lie within min and max, both included; otherwise the
// result is empty.
std::optional<int> Number(std::string_view word, int min, int max) {
  int value = 0;
  const char* first = word.data();
  const char* last = word.data() + word.size();
  // std::from_chars accepts a minus sign but no plus sign, so a leading '+' is stepped over here.
  if (!word.empty() && word.front() == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  // The end check refuses "12x", first == last refuses an empty word or a lone "+", and the error
  // code catches values too large for an int.
  if (error != std::errc() || end != last || first == last || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

struct Button {
  std::string_view name;
  int mask;
};
constexpr Button kButtons[] = {
    {"left", kLeft}, {"right", kRight}, {"middle", kMiddle}, {"both", kLeft | kRight}};

std::optional<int> Buttons(std::string_view word) {
  for (const Button& button : kButtons) {
    // The match is exact, so "LEFT" names no button, unlike key names, which are lower-cased
    // first.
    if (button.name == word) return button.mask;
  }
  return std::nullopt;
}

// The word of each entry joined by ", ", and by last_separator before the last.
template <typename Entry, size_t kCount>
std::string Joined(const Entry (&entries)[kCount], std::string_view Entry::*word,
                   std::string_view last_separator) {
  std::string text;
  for (size_t i = 0; i < kCount; ++i) {
    // With " or " as the last separator, the four buttons read "left, right, middle or both".
    if (i > 0) text += i + 1 == kCount ? last_separator : ", ";
    text += entries[i].*word;
  }
  return text;
}

// The buttons' names: "left, right, middle" and last_separator before "both".
std::string ButtonNames(std::string_view last_separator) {
  return Joined(kButtons, &Button::name, last_separator);
}

// One action line as its verb's parser sees it, and where its actions go.
struct Line {
  std::string_view verb;
  std::string_view rest;                // everything after the verb
  std::vector<std::string_view> words;  // the words of rest, up to a comment
  // The references lead to ParseScript's result and locals, so a Line must not outlive the parser
  // call it was built for.
  std::vector<ScriptAction>& actions;
  const ScriptAction& base;
  bool& nomouse;

  // The new action starts as a copy of base and so carries the line number and text. The returned
  // reference holds only until the next Add, because the vector may then move its elements; finish
  // one action before adding another.
  ScriptAction& Add(ScriptStep step) const {
    ScriptAction& action = actions.emplace_back(base);
    action.step = step;
    return action;
  }
  // The first two words as screen coordinates.
  bool Coordinates(int& x, int& y) const {
    // Further words are ignored here, so callers check the exact count themselves. x and y are
    // written only when both words are valid.
    if (words.size() < 2) return false;
    const std::optional<int> vx = Number(words[0], -32768, 32767);
    const std::optional<int> vy = Number(words[1], -32768, 32767);
    if (!vx || !vy) return false;
    x = *vx;
    y = *vy;
    return true;
  }
};

// A verb's parser: adds the line's actions, or returns an error message.
using VerbParser = std::string (*)(const Line& line);

std::string ParseNomouse(const Line& line) {
  if (!line.words.empty()) return "nomouse takes nothing after it";
  // The pointer check in ParseAction sees the flag only on later lines; a pointer action accepted
  // earlier would contradict it.
  if (!line.actions.empty()) return "nomouse must come before any action";
  line.nomouse = true;
  return "";
}

std::string ParseMove(const Line& line) {
  int x = 0;
  int y = 0;
  if (line.words.size() != 2 || !line.Coordinates(x, y)) return "move needs two numbers X Y";
  ScriptAction& action = line.Add(ScriptStep::kMove);
  action.x = x;
  action.y = y;
  return "";
}

std::string ParseDown(const Line& line) {
  const std::optional<int> mask = line.words.size() == 1 ? Buttons(line.words[0]) : std::nullopt;
  if (!mask) return "down needs one of " + ButtonNames(", ");
  line.Add(ScriptStep::kDown).buttons = *mask;
  return "";
}

std::string ParseUp(const Line& line) {
  // With no button named, the mask is 1 | 2 | 4 = 7 and all three are released.
  std::optional<int> mask = kLeft | kRight | kMiddle;
  if (line.words.size() > 1) return "up takes at most one of " + ButtonNames(", ");
  if (line.words.size() == 1) mask = Buttons(line.words[0]);
  if (!mask) return "up takes one of " + ButtonNames(", ") + ", or nothing";
  line.Add(ScriptStep::kUp).buttons = *mask;
  return "";
}

// click and tap: X Y and an optional button, left by default.
std::string ParsePress(const Line& line, int& x, int& y, int& mask) {
  std::optional<int> named = kLeft;
  if (line.words.size() == 3) named = Buttons(line.words[2]);
  // An unknown third word leaves named empty, so a wrong count, bad coordinates and a bad button
  // share one message.
  if (line.words.size() < 2 || line.words.size() > 3 || !line.Coordinates(x, y) || !named) {
    return std::string(line.verb) + " needs X Y and may name " + ButtonNames(" or ");
  }
  mask = *named;
  return "";
}

std::string ParseClick(const Line& line) {
  int x = 0;
  int y = 0;
  int mask = 0;
  if (std::string error = ParsePress(line, x, y, mask); !error.empty()) return error;
  // A click becomes three actions: "click 3 4 right" gives move 3 4, down 2, up 2. ParseTap keeps
  // the same data in one action, so that the display can apply it in a single poll.
  ScriptAction& move = line.Add(ScriptStep::kMove);
  move.x = x;
  move.y = y;
  line.Add(ScriptStep::kDown).buttons = mask;
  line.Add(ScriptStep::kUp).buttons = mask;
  return "";
}

std::string ParseTap(const Line& line) {
  int x = 0;
  int y = 0;
  int mask = 0;
  if (std::string error = ParsePress(line, x, y, mask); !error.empty()) return error;
  ScriptAction& tap = line.Add(ScriptStep::kTap);
  tap.x = x;
  tap.y = y;
  tap.buttons = mask;
  return "";
}

// Keys the window takes for itself: they never reach the BIOS keyboard.
struct WindowKey {
  std::string_view name;
  ScriptStep step;
};
constexpr WindowKey kWindowKeys[] = {
    {"alt+enter", ScriptStep::kFullscreen},
    {"f11", ScriptStep::kFullscreen},
};

std::string ParseKey(const Line& line) {
  // The first word is literal, so "key #" types '#'.
  const std::string_view arg = TrimLeft(line.rest);
  size_t end = 0;
  while (end < arg.size() && !IsBlank(arg[end])) ++end;
  const std::string_view name = arg.substr(0, end);
  // After the name only blanks or a comment may follow, so "key Q # quit" passes and "key a b"
  // does not.
  if (name.empty() || !Words(arg.substr(end)).empty()) {
    return "key needs one character or one key name";
  }
  // One character is handled before lower-casing, so "Q" and "q" stay different keys, while "ESC"
  // and "esc" are the same name.
  if (name.size() == 1) {
    const std::optional<BiosKey> key = KeyForChar(name[0]);
    if (!key) return "key takes a printable character";
    line.Add(ScriptStep::kKey).key = *key;
    return "";
  }
  const std::string lower = AsciiLowerCase(name);
  for (const WindowKey& window_key : kWindowKeys) {
    if (window_key.name == lower) {
      line.Add(window_key.step);
      return "";
    }
  }
  const std::optional<BiosKey> key = KeyForName(lower);
  if (!key) return "unknown key name '" + std::string(name) + "'";
  line.Add(ScriptStep::kKey).key = *key;
  return "";
}

std::string ParseType(const Line& line) {
  std::string_view text = line.rest;
  // The verb ended at a blank, so a non-empty rest begins with one. Only that blank goes: "type
  // x" types a space and then x.
  if (!text.empty()) text.remove_prefix(1);  // the blank after "type"
  if (text.empty()) return "type needs the text to type";
  // Every character is checked before the first action is added, so a bad one rejects the line as
  // a whole and the second loop can dereference KeyForChar's result without a test.
  for (char c : text) {
    if (!KeyForChar(c)) return "type takes printable ASCII characters only";
  }
  for (char c : text) line.Add(ScriptStep::kKey).key = *KeyForChar(c);
  return "";
}

std::string ParseShot(const Line& line) {
  if (line.words.size() != 1) return "shot needs one file name";
  line.Add(ScriptStep::kShot).file = std::string(line.words[0]);
  return "";
}

std::string ParseDrop(const Line& line) {
  // The path comes from rest, since it may contain blanks and '#'; only the blanks around it are
  // cut off.
  const size_t start = line.rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) return "drop needs a file";
  std::string_view path = line.rest.substr(start);
  while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.remove_suffix(1);
  line.Add(ScriptStep::kDrop).file = std::string(path);
  return "";
}

std::string ParseWait(const Line& line) {
  const std::optional<int> polls =
      line.words.size() == 1 ? Number(line.words[0], 0, kMaxWait) : std::nullopt;
  if (!polls) return "wait needs a number of polls from 0 to " + std::to_string(kMaxWait);
  line.Add(ScriptStep::kWait).polls = *polls;
  return "";
}

// A verb that is one action and takes no arguments.
template <ScriptStep kStep>
std::string ParseBare(const Line& line) {
  if (!line.words.empty()) return std::string(line.verb) + " takes nothing after it";
  line.Add(kStep);
  return "";
}

struct Verb {
  std::string_view name;
  bool pointer;  // moves or presses: refused in a script with nomouse
  VerbParser parse;
  std::string_view form;  // as the help names it
};

// The order here is the order of the help text. Verbs are matched exactly, in lower case. A verb
// that moves or presses needs pointer set to true, or a script with nomouse would accept it.
constexpr Verb kVerbs[] = {
    {"move", true, ParseMove, "move X Y"},
    {"down", true, ParseDown, "down BUTTON"},
    {"up", true, ParseUp, "up [BUTTON]"},
    {"click", true, ParseClick, "click X Y [BUTTON]"},
    {"tap", true, ParseTap, "tap X Y [BUTTON]"},
    {"key", false, ParseKey, "key C or key NAME (enter, esc, up, f1 ...)"},
    {"type", false, ParseType, "type TEXT"},
    {"shot", false, ParseShot, "shot FILE.png (an indexed PNG of the screen)"},
    {"wait", false, ParseWait, "wait N"},
    {"close", false, ParseBare<ScriptStep::kClose>, "close (the window's close request)"},
    {"drop", false, ParseDrop, "drop PATH (a file dropped onto the window)"},
    {"nomouse", false, ParseNomouse, "nomouse on the first line"},
};

// Parses one line that holds an action; returns an error message or "".
std::string ParseAction(std::string_view text, std::vector<ScriptAction>& actions,
                        const ScriptAction& base, bool& nomouse) {
  size_t verb_end = 0;
  while (verb_end < text.size() && !IsBlank(text[verb_end])) ++verb_end;
  const std::string_view verb = text.substr(0, verb_end);
  const auto* const found = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                         [verb](const Verb& v) { return v.name == verb; });
  if (found == std::end(kVerbs)) return "unknown action '" + std::string(verb) + "'";
  // This comes before the arguments are parsed, so after nomouse even a malformed "move" gets this
  // message.
  if (found->pointer && nomouse) return "a script with nomouse has no pointer to move or press";
  const std::string_view rest = text.substr(verb_end);
  return found->parse(Line{verb, rest, Words(rest), actions, base, nomouse});
}

}  // namespace

std::string ScriptActionsHelp() {
  return Joined(kVerbs, &Verb::form, ", and ") + "; BUTTON is " + ButtonNames(" or ");
}

ScriptParse ParseScript(std::string_view text) {
  ScriptParse result;
  bool nomouse = false;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    ++number;
    // Without a final newline, find returns npos and min cuts it to the text's size; start then
    // passes the end and the loop stops.
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const std::string_view content = TrimLeft(line);
    // Skipped lines have already been counted, so the numbers in messages match the script text.
    if (content.empty() || content.front() == '#') continue;
    ScriptAction base;
    base.line = number;
    // Only the copy for messages is trimmed at the end; the parser gets content with its trailing
    // blanks, which type turns into keys.
    base.text = std::string(Trim(line));
    const std::string error = ParseAction(content, result.script.actions, base, nomouse);
    if (!error.empty()) {
      result.script.actions.clear();
      result.error = "line " + std::to_string(number) + ": " + error + ": " + base.text;
      return result;
    }
  }
  result.script.mouse = !nomouse;
  return result;
}

}  // namespace px
