// pxvault: the icon librarian.
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "librarian/output_buffer.h"
#include "librarian/vault_commands.h"
#include "platform/program.h"
#include "platform/suite_version.h"
#include "platform/temp_files.h"

namespace {

constexpr std::string_view kHelp[] = {
    "Usage: pxvault OPTION [LIBFILE] [ICON+ICON+...]",
    "Keeps ICN icon files in one library file. LIBFILE always gets the extension",
    ".LIB and an icon name without an extension .ICN; names are upper-cased and",
    "files are read and written in the current directory.",
    "  -a       add the ICN files named to the library, created when missing",
    "  -d       delete the members named",
    "  -v, -l   list the members",
    "  -e       extract the members named to ICN files",
    "  -x       extract the members named, then delete them",
    "  --help     this text",
    "  --version  the version of the suite",
    "Exit code: 0 done; 1 the usage text or a library that cannot be opened;",
    "otherwise the DOS error number of a failed file operation (\"Runtime error",
    "N at PLACE.\").",
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    for (std::string_view line : kHelp) std::cout << line << '\n';
    return px::FinishStandardOutput("pxvault", 0);
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "pxvault " << px::kSuiteVersion << '\n';
    return px::FinishStandardOutput("pxvault", 0);
  }
  px::InstallInterruptHandlers();
  px::OutputBuffer buffer(stdout);
  std::ostream out(&buffer);
  px::Console console(out);
  console.set_terminal(::isatty(STDOUT_FILENO) == 1);
  px::ExitChain chain;
  const std::vector<std::string> args(argv + 1, argv + argc);
  int code = px::RunProgram(chain, [&] {
    px::CommandResult result = px::RunVault(console, args);
    if (!result.failure.ok()) px::RuntimeErrorStop(console, result.failure);
    return result.exit_code;
  });
  errno = 0;
  const int failed_errno = buffer.Drain() ? 0 : errno;
  return px::FinishStandardOutput("pxvault", code, failed_errno);
}
