// pxvault: the icon librarian.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "librarian/vault_commands.h"
#include "platform/dos/host_process.h"
#include "platform/dos/temp_files.h"
#include "platform/pc/program.h"
#include "platform/pc/suite_version.h"

int main(int argc, char** argv) {
  // A listing of thousands of members goes out in large writes, not a write
  // a line, and only at the end or when the buffer is full. The buffer is
  // given, so the C library asks nothing of the output to size one.
  static char output_buffer[64 * 1024];
  std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    for (const std::string& line : px::VaultHelpLines()) std::cout << line << '\n';
    return px::FinishStandardOutput("pxvault", 0);
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "pxvault " << px::kSuiteVersion << '\n';
    return px::FinishStandardOutput("pxvault", 0);
  }
  px::InstallInterruptHandlers();
  px::Console console(std::cout);
  console.set_terminal(px::StandardOutputIsTerminal());
  px::ExitChain chain;
  const std::vector<std::string> args(argv + 1, argv + argc);
  int code = px::RunProgram(chain, [&] {
    px::CommandResult result = px::RunVault(console, args);
    if (!result.failure.ok()) px::RuntimeErrorStop(console, result.failure);
    return result.exit_code;
  });
  return px::FinishStandardOutput("pxvault", code);
}
