#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "librarian/command_line.h"
#include "librarian/command_result.h"
#include "platform/pc/program.h"

namespace px {

enum class IconFileState { kWhole, kMissing, kNotIcn, kNotRegular };

// Reads the file to add whole, when it is one whole ICN file: at least the
// 47-byte header, 47 + its image size long, and below 64 KB. A file that does
// not exist is kMissing, a directory, FIFO or device kNotRegular; any other
// file is kNotIcn and is not read into memory. A file that exists but cannot
// be opened is a failure.
DosResult ReadIconFile(std::string_view name, std::vector<uint8_t>* bytes, IconFileState* state);

// -A: appends the named ICN files, unchanged, to the library (created, when
// it did not exist, by the caller, which says so). Missing files, files that
// are not whole ICN files and files beyond the 65,535th member are each
// reported and skipped.
CommandResult AddIcons(Console& console, const VaultCommandLine& command, bool created);

// -A on a library that does not exist (path resolved): the header and every
// member go to a temporary file beside it, flushed once and put in place only
// where still no file is. A file that exists but cannot be read stops the run
// with a library of no members made, as AddIcons would leave it. nullopt, with
// nothing shown, when another run made the library meanwhile: the caller adds
// to that one under its lock.
std::optional<CommandResult> AddIconsToNewLibrary(Console& console, const VaultCommandLine& command,
                                                  const std::string& path);

}  // namespace px
