#pragma once

#include <functional>
#include <string>

#include "librarian/command_line.h"
#include "librarian/command_result.h"
#include "librarian/library_reader.h"
#include "platform/pc/program.h"

namespace px {

// Rebuilds the library without the members chosen() picks, with a
// "Deleting" line for each in library order, then the count line. opened,
// when given, is the library already open for reading and writing (and
// locked): it is read through that handle and closed once replaced.
CommandResult DeleteMembers(Console& console, const std::string& library,
                            const std::function<bool(const LibraryMember&)>& chosen,
                            DosFile* opened = nullptr);

// -D: deletes every member whose name is in the icon name table.
CommandResult DeleteIcons(Console& console, const VaultCommandLine& command,
                          DosFile* opened = nullptr);

}  // namespace px
