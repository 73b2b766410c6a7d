/*
 * Turns the arguments after the program name into an option, a library path and a table of icon
 * names. The option is looked up first, and an unknown one ends the parse. A missing library or
 * list is passed on as an empty string, so it follows the same naming rules as a typed one.
 */
#include "librarian/command_line.h"

#include "iconfile/icon_files.h"
#include "librarian/vault_commands.h"
#include "platform/dos/ascii.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

std::string IconName(std::string_view piece) {
  std::string name(piece.substr(0, kNameCapacity));
  // The dot is looked for after the cut, so one beyond the capacity does not count.
  if (name.find('.') == std::string::npos) {
    name += ".ICN";
    name.resize(std::min(name.size(), kNameCapacity));
  }
  return name;
}

}  // namespace

std::string FormLibraryName(std::string_view argument) {
  const size_t slash = argument.rfind('/');
  const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  std::string name = AsciiUpperCase(argument.substr(start));
  if (size_t dot = name.find('.'); dot != std::string::npos) name.erase(dot);
  return std::string(argument.substr(0, start)) + name + ".LIB";
}

std::vector<std::string> SplitIconList(std::string_view list) {
  std::string upper = AsciiUpperCase(list);
  std::vector<std::string> names;
  std::string_view rest(upper);
  while (true) {
    size_t plus = rest.find('+');
    // Without a further '+', plus is npos and substr takes the whole rest. The name is added
    // before the test for the end, so an empty list still gives one name.
    names.push_back(IconName(rest.substr(0, plus)));
    if (plus == std::string_view::npos) break;
    rest.remove_prefix(plus + 1);
  }
  return names;
}

std::optional<VaultCommandLine> ParseVaultCommandLine(std::span<const std::string> args) {
  if (args.empty() || args.size() > 3) return std::nullopt;
  const VaultCommand* known = FindVaultCommand(args[0]);
  if (known == nullptr) return std::nullopt;
  VaultCommandLine command;
  command.option = known->option;
  command.library = FormLibraryName(args.size() > 1 ? args[1] : std::string());
  command.icons = SplitIconList(args.size() > 2 ? args[2] : std::string());
  return command;
}

}  // namespace px
