/*
 * Checks the script parser with tables of script texts. Valid scripts go through Parse and
 * Actions, which turn each resulting action into a short string by way of Show, so one comparison
 * covers both the step and the values that belong to it. Invalid scripts are passed to ParseScript
 * directly and compared with the complete error message.
 */
#include "platform/playback/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace px {
namespace {

// A failed expectation does not stop the test: the parser's error is printed and the caller goes
// on with a script that has no actions.
Script Parse(std::string_view text) {
  ScriptParse parsed = ParseScript(text);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  return parsed.script;
}

// An action as a short text, so tables of cases read easily.
std::string Show(const ScriptAction& action) {
  // Only the fields that the step uses are shown, so a stray value in another field would go
  // unnoticed. There is no default, which lets a compiler warn when a new step has no case.
  switch (action.step) {
    case ScriptStep::kMove:
      return "move " + std::to_string(action.x) + " " + std::to_string(action.y);
    case ScriptStep::kDown: return "down " + std::to_string(action.buttons);
    case ScriptStep::kUp: return "up " + std::to_string(action.buttons);
    case ScriptStep::kTap:
      return "tap " + std::to_string(action.x) + " " + std::to_string(action.y) + " " +
             std::to_string(action.buttons);
    case ScriptStep::kKey: {
      char word[8];
      // The scan code comes first and the character second, each as two hex digits: scan code 1E
      // with character 61 reads "1E61". Four digits and the terminator fit in the eight bytes.
      std::snprintf(word, sizeof word, "%02X%02X", action.key.scan_code, action.key.character);
      return std::string("key ") + word;
    }
    case ScriptStep::kShot: return "shot " + action.file;
    case ScriptStep::kWait: return "wait " + std::to_string(action.polls);
    case ScriptStep::kFullscreen: return "fullscreen";
    case ScriptStep::kClose: return "close";
    case ScriptStep::kDrop: return "drop " + action.file;
  }
  return "?";
}

// One line of script may give several entries, as click does, or none, as a comment does.
std::vector<std::string> Actions(std::string_view text) {
  std::vector<std::string> shown;
  for (const ScriptAction& action : Parse(text).actions) shown.push_back(Show(action));
  return shown;
}

TEST(ParseScript, ValidLines) {
  struct Case {
    std::string text;
    std::vector<std::string> actions;
  };
  // Buttons appear as masks: left 1, right 2, middle 4, so "both" is 3 and a bare "up" is 7. The
  // cases with '#' cover its different roles: a comment after most arguments, but a literal
  // character for key, inside type and in a drop path. The case with "\r\n" shows that a carriage
  // return is not part of the line and that a line of blanks is skipped.
  const std::vector<Case> cases = {
      {"move 10 20", {"move 10 20"}},
      {"  move   -5 +7  # to the corner", {"move -5 7"}},
      {"down left", {"down 1"}},
      {"down right", {"down 2"}},
      {"down both", {"down 3"}},
      {"down middle", {"down 4"}},
      {"up", {"up 7"}},
      {"up right", {"up 2"}},
      {"click 3 4", {"move 3 4", "down 1", "up 1"}},
      {"click 3 4 right", {"move 3 4", "down 2", "up 2"}},
      {"tap 3 4", {"tap 3 4 1"}},
      {"tap -3 4 both # quick", {"tap -3 4 3"}},
      {"key a", {"key 1E61"}},
      {"key #", {"key 0423"}},
      {"key Q # quit", {"key 1051"}},
      {"key enter", {"key 1C0D"}},
      {"key ESC", {"key 011B"}},
      {"key up", {"key 4800"}},
      {"key f10", {"key 4400"}},
      {"key del", {"key 5300"}},
      {"key alt+enter", {"fullscreen"}},
      {"key F11 # window key", {"fullscreen"}},
      {"close", {"close"}},
      {"drop /tmp/my #1 icon.ICS  ", {"drop /tmp/my #1 icon.ICS"}},  // a path may hold blanks and #
      {"type Hi #1", {"key 2348", "key 1769", "key 3920", "key 0423", "key 0231"}},
      {"type  x", {"key 3920", "key 2D78"}},  // the text starts after one blank
      {"shot out/a.PNG", {"shot out/a.PNG"}},
      {"wait 0", {"wait 0"}},
      {"wait 250", {"wait 250"}},
      {"# a comment\n\n   \r\nwait 1\r\n", {"wait 1"}},
      {"", {}},
  };
  // The script text is printed on failure, because the loop would otherwise not tell which case
  // went wrong.
  for (const Case& c : cases) EXPECT_EQ(Actions(c.text), c.actions) << c.text;
}

TEST(ParseScript, NomouseComesFirstAndRemovesTheMouse) {
  EXPECT_TRUE(Parse("key a").mouse);
  // The comment line before nomouse adds no action, so nomouse still counts as coming first.
  EXPECT_FALSE(Parse("# no driver here\nnomouse\nkey a").mouse);
}

TEST(ParseScript, InvalidLinesNameTheLineAndItsText) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Each message ends with the line trimmed at both ends, so "drop " is reported as "drop". The
  // accented letter after key is two bytes long and is therefore looked up as a name, not as a
  // character. In "move 1 99999" the second number lies above the limit of 32767.
  const std::vector<Case> cases = {
      {"jump 1 2", "line 1: unknown action 'jump': jump 1 2"},
      {"wait 1\nmove 10", "line 2: move needs two numbers X Y: move 10"},
      {"move 1 2 3", "line 1: move needs two numbers X Y: move 1 2 3"},
      {"move x 2", "line 1: move needs two numbers X Y: move x 2"},
      {"move 1 99999", "line 1: move needs two numbers X Y: move 1 99999"},
      {"down", "line 1: down needs one of left, right, middle, both: down"},
      {"down centre", "line 1: down needs one of left, right, middle, both: down centre"},
      {"up left right", "line 1: up takes at most one of left, right, middle, both: up left right"},
      {"click 1", "line 1: click needs X Y and may name left, right, middle or both: click 1"},
      {"click 1 2 up",
       "line 1: click needs X Y and may name left, right, middle or both: click 1 2 up"},
      {"tap 1", "line 1: tap needs X Y and may name left, right, middle or both: tap 1"},
      {"nomouse\ntap 1 2",
       "line 2: a script with nomouse has no pointer to move or press: tap 1 2"},
      {"key", "line 1: key needs one character or one key name: key"},
      {"key a b", "line 1: key needs one character or one key name: key a b"},
      {"key f12", "line 1: unknown key name 'f12': key f12"},
      {"key alt+x", "line 1: unknown key name 'alt+x': key alt+x"},
      {"close now", "line 1: close takes nothing after it: close now"},
      {"drop ", "line 1: drop needs a file: drop"},
      {"key \xC3\xA9", "line 1: unknown key name '\xC3\xA9': key \xC3\xA9"},
      {"type", "line 1: type needs the text to type: type"},
      {"type caf\xC3\xA9", "line 1: type takes printable ASCII characters only: type caf\xC3\xA9"},
      {"type a\tb", "line 1: type takes printable ASCII characters only: type a\tb"},
      {"shot", "line 1: shot needs one file name: shot"},
      {"shot a b.png", "line 1: shot needs one file name: shot a b.png"},
      {"wait", "line 1: wait needs a number of polls from 0 to 100000000: wait"},
      {"wait -1", "line 1: wait needs a number of polls from 0 to 100000000: wait -1"},
      {"wait 1\nnomouse", "line 2: nomouse must come before any action: nomouse"},
      {"nomouse now", "line 1: nomouse takes nothing after it: nomouse now"},
      {"nomouse\nclick 1 2",
       "line 2: a script with nomouse has no pointer to move or press: click 1 2"},
  };
  for (const Case& c : cases) {
    const ScriptParse parsed = ParseScript(c.text);
    EXPECT_EQ(parsed.error, c.error) << c.text;
    // This matters for cases such as "wait 1" followed by "move 10", where the first line had
    // already added an action before the second failed.
    EXPECT_TRUE(parsed.script.actions.empty()) << c.text;
  }
}

}  // namespace
}  // namespace px
