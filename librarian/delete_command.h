#pragma once

#include <functional>
#include <string>

#include "librarian/command_line.h"
#include "librarian/command_result.h"
#include "librarian/library_reader.h"
#include "platform/pc/program.h"

namespace px {

// Rebuilds the library without the members chosen() picks, with a
// "Deleting" line for each in library order, then the count line.
CommandResult DeleteMembers(Console& console, const std::string& library,
                            const std::function<bool(const LibraryMember&)>& chosen);

// -D: deletes every member whose name is in the icon name table.
CommandResult DeleteIcons(Console& console, const VaultCommandLine& command);

}  // namespace px
