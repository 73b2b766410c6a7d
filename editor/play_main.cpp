// pixellary-play: the editor on a scripted machine, for demonstrations and
// checks without a window: pixellary-play [--adapter=NAME] SCRIPT.
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/command_line.h"
#include "editor/editor.h"
#include "platform/desktop/state_files.h"
#include "platform/dos/temp_files.h"
#include "platform/pc/machine.h"
#include "platform/pc/program.h"
#include "platform/pc/suite_version.h"
#include "platform/playback/scripted_display.h"

namespace {

// Returns the failure status as well as printing, so main can leave with a single return
// Fail(...).
int Fail(std::string_view message) {
  std::cerr << "pixellary-play: " << message << '\n';
  return px::kPlayFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // The program name is skipped; the views point into argv, which lives as long as main.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const px::EditorCommandLine command = px::ParsePlayCommandLine(args);
  if (command.action == px::CommandLineAction::kVersion) {
    std::cout << "pixellary-play " << px::kSuiteVersion << '\n';
    return 0;
  }
  if (command.action != px::CommandLineAction::kRun) {
    const bool help = command.action == px::CommandLineAction::kHelp;
    // Help that was asked for goes to standard output with status 0; a bad command line goes to
    // the error stream, reason first, with kPlayFailed.
    px::Console out(help ? std::cout : std::cerr);
    if (!help) out.Line("pixellary-play: " + command.error);
    for (std::string_view line : px::PlayUsage()) out.Line(line);
    return help ? 0 : px::kPlayFailed;
  }

  std::ifstream in(command.script, std::ios::binary);
  if (!in) return Fail(command.script + ": cannot read the script");
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return Fail(command.script + ": cannot read the script");
  // Parsing comes before PrepareEditorStart and RemoveStaleTempFiles, so a script with an error
  // ends the run before either is called.
  px::ScriptParse parsed = px::ParseScript(text);
  if (!parsed.ok()) return Fail(command.script + ": " + parsed.error);

  px::InstallInterruptHandlers();
  px::EditorStart start;
  start.program = "pixellary-play";
  start.messages = &std::cerr;
  // The directory name is the one pixellary itself uses, so both programs get the same state
  // directory; only the program name differs.
  start.state_dir = px::StateDirectory("pixellary");
  start.recover = command.recover;
  if (!px::PrepareEditorStart(start)) return 1;
  px::RemoveStaleTempFiles("");  // Save writes into the current directory (the icon file's)
  px::Machine machine(command.adapter,
                      std::make_unique<px::ScriptedDisplay>(std::move(parsed.script)),
                      px::Console(std::cout));
  px::ExitChain exit_chain;
  // A normal quit gives RunPixellary's own status. A script that stops first arrives as an
  // exception, and machine and exit_chain, declared outside the try, are still alive while it is
  // handled.
  try {
    return px::RunPixellary(machine, exit_chain, start);
  } catch (const px::ScriptExhausted& stop) {
    const std::string why =
        stop.message.empty() ? "the script ran out before the editor quit" : stop.message;
    return Fail(command.script + ": " + why);
  }
}
