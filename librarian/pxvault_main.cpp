// pxvault: the icon librarian.
#include <iostream>
#include <string>
#include <vector>

#include "librarian/output_buffer.h"
#include "librarian/vault_commands.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  px::OutputBuffer buffer(stdout);
  std::ostream out(&buffer);
  px::Console console(out);
  px::ExitChain chain;
  const std::vector<std::string> args(argv + 1, argv + argc);
  int code = px::RunProgram(chain, [&] {
    px::CommandResult result = px::RunVault(console, args);
    if (!result.failure.ok())
      px::RuntimeErrorStop(console, result.failure.error, result.failure.place);
    return result.exit_code;
  });
  buffer.Drain();
  return code;
}
