#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "librarian/test_usage.h"
#include "librarian/vault_commands.h"
#include "platform/pc/program.h"

// Runs PXVAULT's logic in the test process, as main would, minus the stop.
namespace px::testing {

struct VaultOutcome {
  std::string output;  // everything the run wrote, CR LF line ends
  int exit_code = 0;   // the run-time error number after a failed file operation
  std::string place;   // where it failed
};

inline VaultOutcome RunVaultForTest(const std::vector<std::string>& args) {
  std::ostringstream out;
  Console console(out);
  CommandResult result = RunVault(console, args);
  return {out.str(), result.exit_code, result.failure.place()};
}

// Lines joined, each ended with CR LF.
inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The banner line without its CR LF, as Lines() takes it.
inline const std::string kBanner(kVaultBannerLine.substr(0, kVaultBannerLine.size() - 2));

}  // namespace px::testing
