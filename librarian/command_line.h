#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line of PXVAULT: option [libfile] [iconfiles].
namespace px {

enum class VaultOption { kAdd, kDelete, kList, kExtract, kExtractRemove };

struct VaultCommandLine {
  VaultOption option = VaultOption::kList;
  std::string library;             // upper case, extension ".LIB"
  std::vector<std::string> icons;  // the icon name table; never empty
};

// The library name: its last path component upper-cased and cut at its
// first '.', then ".LIB" added ("icons.dat" gives ICONS.LIB); the directories
// before it are kept as typed and found without regard to case when opened.
// An argument with no name before its first '.' (none at all, "", ".hidden",
// "icons/") gives the hidden name ".LIB" in that directory.
std::string FormLibraryName(std::string_view argument);

// The icon name table from an icon list: the pieces between '+' signs, empty
// ones included, each upper-cased, cut to 12 characters and, when it holds no
// '.', given ".ICN" (again within 12 characters). Every piece is taken,
// however long the list: a list is never cut short, so no name in it is
// silently dropped or truncated into the name of another file.
std::vector<std::string> SplitIconList(std::string_view list);

// Parses the arguments after the program name; nullopt when the command line
// is not accepted (no arguments, more than three, or an unknown option), for
// which the usage text is shown.
std::optional<VaultCommandLine> ParseVaultCommandLine(std::span<const std::string> args);

}  // namespace px
