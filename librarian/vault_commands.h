#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "librarian/command_line.h"
#include "librarian/command_result.h"
#include "platform/dos/dos_file.h"
#include "platform/pc/program.h"

// PXVAULT, the icon librarian: one command a run on one icon library.
namespace px {

inline constexpr std::string_view kVaultBanner = "PIXELLARY Library Manager 1.1";

// One command of the command line: its option letters (-V and -L are one
// command), its description in the usage text and in --help, and the routine
// that runs it. The table both parses the option and prints the texts.
struct VaultCommand {
  VaultOption option;
  std::string_view letters;  // lower case, each an option "-x" of its own, in any case
  std::string_view usage;
  std::string_view help;
  bool changes_library;  // locked for this run alone; stale temporary files removed
  bool creates_library;  // a missing library is made, not refused with "Unable to open"
  bool extracts;         // writes files into the current directory
  // library: the library, opened for reading and writing under this run's
  // lock, for a command that reads it through that handle; else nullptr,
  // and the command opens it itself.
  CommandResult (*run)(Console& console, const VaultCommandLine& command, DosFile* library);
};

std::span<const VaultCommand> VaultCommands();
// The command of an option as typed (any case, "-a"), or nullptr.
const VaultCommand* FindVaultCommand(std::string_view option);

void ShowVaultUsage(Console& console);
// The text of pxvault --help, one line an element.
std::vector<std::string> VaultHelpLines();

// Runs a parsed command: every option but -A first needs the library to exist.
CommandResult RunCommand(Console& console, const VaultCommandLine& command);

// A whole run: the banner, the command line (the usage text and exit code 1
// when it is not accepted), then the command. A failed file operation comes
// back in the result's failure, for the program to stop on.
CommandResult RunVault(Console& console, std::span<const std::string> args);

}  // namespace px
