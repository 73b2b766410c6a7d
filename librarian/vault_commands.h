#pragma once

#include <span>
#include <string>
#include <string_view>

#include "librarian/command_line.h"
#include "librarian/command_result.h"
#include "platform/program.h"

// PXVAULT, the icon librarian: one command a run on one icon library.
namespace px {

inline constexpr std::string_view kVaultBanner = "PIXELLARY Library Manager 1.1";

void ShowUsage(Console& console);

// Runs a parsed command: every option but -A first needs the library to exist.
CommandResult RunCommand(Console& console, const CommandLine& command);

// A whole run: the banner, the command line (the usage text and exit code 1
// when it is not accepted), then the command. A failed file operation comes
// back in the result's failure, for the program to stop on.
CommandResult RunVault(Console& console, std::span<const std::string> args);

}  // namespace px
