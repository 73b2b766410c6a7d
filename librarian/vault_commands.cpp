#include "librarian/vault_commands.h"

#include "librarian/add_command.h"
#include "librarian/delete_command.h"
#include "librarian/extract_command.h"
#include "librarian/list_command.h"
#include "platform/dir_search.h"

namespace px {

void ShowUsage(Console& console) {
  console.Line();
  console.Line("Usage : PXVAULT [options] [libfile] [iconfiles]");
  console.Line();
  console.Line("Sample: PXVAULT -a library.lib icon1<.icn>+icon2<.icn>+. . .iconN<.icn>");
  console.Line();
  console.Line("Options");
  console.Line("    -a      add icons to library");
  console.Line("    -d      delete icons from library");
  console.Line("    -v,-l   view or list a directory of icons within library");
  console.Line("    -e      extract icons from library");
  console.Line("    -x      extract and remove icons from the library");
}

CommandResult RunCommand(Console& console, const CommandLine& command) {
  if (command.option != VaultOption::kAdd && !FileExists(command.library)) {
    console.Line();
    console.Line("Unable to open " + command.library);
    return CommandResult::Refused();
  }
  switch (command.option) {
    case VaultOption::kAdd: return AddIcons(console, command);
    case VaultOption::kDelete: return DeleteIcons(console, command);
    case VaultOption::kList: return ListIcons(console, command);
    case VaultOption::kExtract: return ExtractIcons(console, command);
    case VaultOption::kExtractRemove: return ExtractAndRemoveIcons(console, command);
  }
  return CommandResult::Done();
}

CommandResult RunVault(Console& console, std::span<const std::string> args) {
  console.Line(kVaultBanner);
  std::optional<CommandLine> command = ParseCommandLine(args);
  if (!command) {
    ShowUsage(console);
    return CommandResult::Refused();
  }
  return RunCommand(console, *command);
}

}  // namespace px
