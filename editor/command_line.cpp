/*
 * Turns the argument lists of the two programs into an EditorCommandLine and builds their usage
 * texts. Both parsers walk the arguments from left to right and stop at the first one that settles
 * the outcome: help, version or a refusal; otherwise the action stays kRun. They share
 * TakeAdapter, which records a bad adapter name as a refusal in the result, so a caller has to
 * look at the action even after it returns true.
 */
#include "editor/command_line.h"

#include <optional>

#include "platform/playback/script.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

// The equals sign is part of the option, so a bare "--adapter" is not taken here and each parser
// refuses it as an argument it does not know.
constexpr std::string_view kAdapterOption = "--adapter=";

// Takes --adapter=NAME into the result; false when arg is not that option.
bool TakeAdapter(std::string_view arg, EditorCommandLine& result) {
  // An argument shorter than the option is fine: substr from 0 just gives a shorter view, which
  // compares unequal.
  if (arg.substr(0, kAdapterOption.size()) != kAdapterOption) return false;
  const std::string_view name = arg.substr(kAdapterOption.size());
  if (std::optional<Adapter> adapter = AdapterFromName(name)) {
    result.adapter = *adapter;
  } else {
    // The return value is still true, since the argument was this option; only the action tells
    // the caller that its name was bad.
    result.action = CommandLineAction::kRefuse;
    result.error = "unknown adapter \"" + std::string(name) + "\" (" + AdapterNames() + ")";
  }
  return true;
}

// Builds the refusal from a fresh result, so an adapter or a file read earlier is not carried
// along. A refusal from TakeAdapter keeps them.
EditorCommandLine Refuse(std::string error) {
  EditorCommandLine result;
  result.action = CommandLineAction::kRefuse;
  result.error = std::move(error);
  return result;
}

}  // namespace

EditorCommandLine ParseEditorCommandLine(const std::vector<std::string_view>& args) {
  EditorCommandLine result;
  for (std::string_view arg : args) {
    // Returns at once, so later arguments go unchecked: "--version ICON.ICS" is a version request.
    // A bad argument standing before --help is refused first.
    if (arg == "--help" || arg == "--version") {
      result.action = arg == "--help" ? CommandLineAction::kHelp : CommandLineAction::kVersion;
      return result;
    }
    if (arg == "--recover") {
      result.recover = true;
    } else if (TakeAdapter(arg, result)) {
      if (result.action == CommandLineAction::kRefuse) return result;
    } else if (arg.starts_with("-") || arg.empty()) {
      // The known options were taken above, so anything left with a leading dash is unknown, a
      // lone "-" included. An empty argument is refused too, because an empty icon_file means that
      // no file was given.
      return Refuse("unexpected argument \"" + std::string(arg) + "\"");
    } else if (!result.icon_file.empty()) {
      return Refuse("more than one icon file: \"" + std::string(arg) + "\"");
    } else {
      result.icon_file = arg;
    }
  }
  // Tested after the loop, so that --recover and a file clash in whichever order they were given.
  if (result.recover && !result.icon_file.empty()) {
    return Refuse("--recover opens the kept copy, not \"" + result.icon_file + "\"");
  }
  return result;
}

EditorCommandLine ParsePlayCommandLine(const std::vector<std::string_view>& args) {
  EditorCommandLine result;
  // A flag of its own rather than a test for an empty script: it records that the argument was
  // given, whatever its text.
  bool have_script = false;
  for (std::string_view arg : args) {
    if (arg == "--help" || arg == "--version") {
      result.action = arg == "--help" ? CommandLineAction::kHelp : CommandLineAction::kVersion;
      return result;
    }
    if (TakeAdapter(arg, result)) {
      if (result.action == CommandLineAction::kRefuse) return result;
      continue;
    }
    if (arg == "--recover") {
      result.recover = true;
      continue;
    }
    // Two dashes are needed to be refused as an option, so "-x" is taken as a script name here,
    // while the editor's parser refuses it.
    if (arg.size() > 1 && arg.substr(0, 2) == "--") {
      return Refuse("unknown option \"" + std::string(arg) + "\"");
    }
    if (have_script) return Refuse("more than one script: \"" + std::string(arg) + "\"");
    result.script = arg;
    have_script = true;
  }
  // An empty argument list ends here, as does one that holds nothing but options.
  if (!have_script) return Refuse("no script given");
  return result;
}

std::vector<std::string> EditorUsage() {
  std::vector<std::string> lines = {
      "Usage: pixellary [--adapter=NAME] [--recover | FILE.ICS]",
      "PIXELLARY, the icon editor: paint icons of up to 50 x 50 cells with the",
      "mouse and save them as ICS sources and ICN device images.",
  };
  // The default adapter is read from a default-constructed result, so the text cannot drift from
  // what the parser starts with. HelpEntry gives back a list of lines, which goes between the
  // fixed head and tail.
  const std::vector<std::string> adapter =
      HelpEntry("  --adapter=NAME  ", "the graphics adapter of the emulated PC: " +
                                          AdapterNames(", ", EditorCommandLine{}.adapter));
  lines.insert(lines.end(), adapter.begin(), adapter.end());
  lines.insert(lines.end(),
               {
                   "  --recover       start with the icon a run that did not quit left unsaved",
                   "  FILE.ICS        start with that icon, in its directory, as Load would",
                   "  --help          this text",
                   "  --version       the version of the suite",
                   "Without a mouse (no display) the editor ends with exit code 1.",
                   "pixellary-play [--adapter=NAME] [--recover] SCRIPT replays a script of",
                   "pointer and key actions in the editor; see pixellary-play --help.",
               });
  return lines;
}

std::vector<std::string> PlayUsage() {
  std::vector<std::string> lines = {
      "Usage: pixellary-play [--adapter=NAME] [--recover] SCRIPT",
      "Runs PIXELLARY in the current directory with no window and replays SCRIPT,",
  };
  // The actions come from ScriptActionsHelp rather than from a list kept here, and may fill
  // several lines.
  const std::vector<std::string> actions =
      HelpEntry("", "one action a line: " + ScriptActionsHelp() + ".");
  lines.insert(lines.end(), actions.begin(), actions.end());
  lines.insert(lines.end(),
               {
                   "  --adapter=NAME  " + AdapterNames(),
                   "  --recover       start with the icon a run that did not quit left unsaved",
                   "  --help          this text",
                   "  --version       the version of the suite",
                   "Exit code: the editor's own when it ends (0 after Quit, 1 when it cannot",
                   "run, e.g. nomouse); 2 when the script cannot be played: bad arguments, a",
                   "script that cannot be read or does not parse, a shot that cannot be",
                   "written, or a script that runs out before the editor quits.",
               });
  return lines;
}

}  // namespace px
