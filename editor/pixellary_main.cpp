// pixellary: the icon editor, in a window on the host (or with no display,
// where it ends at once for want of a mouse).
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/command_line.h"
#include "editor/editor.h"
#include "platform/desktop/state_files.h"
#include "platform/dos/temp_files.h"
#include "platform/pc/host_display.h"
#include "platform/pc/machine.h"
#include "platform/pc/program.h"
#include "platform/pc/suite_version.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const px::EditorCommandLine command = px::ParseEditorCommandLine(args);
  if (command.action == px::CommandLineAction::kVersion) {
    std::cout << "pixellary " << px::kSuiteVersion << '\n';
    return 0;
  }
  if (command.action != px::CommandLineAction::kRun) {
    const bool help = command.action == px::CommandLineAction::kHelp;
    px::Console out(help ? std::cout : std::cerr);
    if (!help) out.Line("pixellary: " + command.error);
    for (std::string_view line : px::EditorUsage()) out.Line(line);
    return help ? 0 : 1;
  }
  px::InstallInterruptHandlers();
  px::EditorStart start;
  start.messages = &std::cerr;
  start.state_dir = px::StateDirectory("pixellary");
  start.recover = command.recover;
  start.icon_file = command.icon_file;
  if (!px::PrepareEditorStart(start)) return 1;
  px::RemoveStaleTempFiles("");  // Save writes into the current directory (the icon file's)
  // The window's class is the id of the editor's desktop entry
  // (data/org.pixellary.Pixellary.desktop).
  std::string no_display;
  std::unique_ptr<px::Display> display =
      px::OpenHostDisplay({"PIXELLARY", "org.pixellary.Pixellary"}, &no_display);
  if (!no_display.empty()) std::cerr << "pixellary: no display: " << no_display << '\n';
  px::Machine machine(command.adapter, std::move(display), px::Console(std::cout));
  px::ExitChain exit_chain;
  return px::RunPixellary(machine, exit_chain, start);
}
