/*
 * Turns the text of a script into a list of actions. ParseScript cuts it into lines, skips blank
 * and comment lines, and hands each other line to ParseAction with a base action holding the line
 * number and text. ParseAction appends what the verb asks for: nothing for nomouse, three actions
 * for click, one per character for type. Errors travel back as strings, and the first one ends the
 * parse.
 */
#include "platform/script.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/bios_keys.h"

namespace px {
namespace {

// Single bits, so that buttons combine in one mask: "both" is 1 | 2 = 3.
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kMiddle = 4;
constexpr int kMaxWait = 100'000'000;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, as are those of Trim and Words; nothing is copied.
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
    // A '#' counts only at the start of a word: "a#b.png # note" gives the single word "a#b.png".
    if (text.empty() || text.front() == '#') break;
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

// The whole word must be a number within min and max, so "12x", a lone "+" and a value too large
// for an int all give nullopt. from_chars does not accept a leading '+', so it is stepped over
// here.
std::optional<int> Number(std::string_view word, int min, int max) {
  int value = 0;
  const char* first = word.data();
  const char* last = word.data() + word.size();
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

std::string Lower(std::string_view text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower;
}

// Parses one line that holds an action; returns an error message or "".
std::string ParseAction(std::string_view line, std::vector<ScriptAction>& actions,
                        ScriptAction base, bool& saw_nomouse) {
  // The line comes without leading blanks, so the verb starts at 0 and is not empty.
  size_t verb_end = 0;
  while (verb_end < line.size() && !IsBlank(line[verb_end])) ++verb_end;
  const std::string_view verb = line.substr(0, verb_end);
  const std::string_view rest = line.substr(verb_end);
  const std::vector<std::string_view> words = Words(rest);

  // Each action starts as a copy of base and so carries its line number and text. The reference is
  // good only until the next add, which may move the vector's storage.
  auto add = [&](ScriptStep step) -> ScriptAction& {
    ScriptAction& action = actions.emplace_back(base);
    action.step = step;
    return action;
  };
  // Leaves x and y alone unless both words are numbers in the signed 16-bit range. Extra words are
  // not its concern; move and click check the count.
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
    // Together with the pointer check above, this keeps nomouse and pointer actions apart
    // whichever comes first.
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
    // Without a name, all three buttons go up.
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
    // Filled in before the next add, which may invalidate the reference.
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
    // Cut from rest because Words would drop a '#'. In "key # # note" the name is the first '#',
    // and what follows is a comment.
    size_t end = 0;
    while (end < arg.size() && !IsBlank(arg[end])) ++end;
    const std::string_view name = arg.substr(0, end);
    const std::vector<std::string_view> more = Words(arg.substr(end));
    if (name.empty() || !more.empty()) return "key needs one character or one key name";
    // These two names are tested before the key lookup, so they become a fullscreen action and not
    // a key.
    if (Lower(name) == "alt+enter" || Lower(name) == "f11") {
      add(ScriptStep::kFullscreen);
      return "";
    }
    std::optional<BiosKey> key;
    // A single character keeps its case, while longer names are looked up in lower case.
    if (name.size() == 1) {
      key = KeyForChar(name[0]);
      if (!key) return "key takes a printable character";
    } else {
      key = KeyForName(Lower(name));
      if (!key) return "unknown key name '" + std::string(name) + "'";
    }
    add(ScriptStep::kKey).key = *key;
    return "";
  }
  if (verb == "type") {
    // Taken as it stands after one blank: further blanks, trailing ones and '#' are all typed.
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
  if (verb == "close") {
    if (!words.empty()) return "close takes nothing after it";
    add(ScriptStep::kClose);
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
    // The last line may lack a newline; find then gives npos and min turns it into the end of the
    // text. After a final newline, start equals the size and no empty extra line is counted.
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const std::string_view content = TrimLeft(line);
    if (content.empty() || content.front() == '#') continue;
    ScriptAction base;
    base.line = number;
    base.text = std::string(Trim(line));
    const std::string error = ParseAction(content, result.script.actions, base, nomouse);
    if (!error.empty()) {
      // A failed parse hands back no actions, not even those of the lines before the error.
      result.script.actions.clear();
      result.error = "line " + std::to_string(number) + ": " + error + ": " + base.text;
      return result;
    }
  }
  result.script.mouse = !nomouse;
  return result;
}

}  // namespace px
