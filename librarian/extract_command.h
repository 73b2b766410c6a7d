#pragma once

#include <vector>

#include "librarian/command_line.h"
#include "librarian/command_result.h"
#include "platform/program.h"

namespace px {

// -E: writes every member whose name is in the icon name table to a file of
// that name in the current directory, replacing it in one step (written
// beside it, then renamed over it). A member whose name is not a plain file
// name, or that would overwrite the library or its temporary file, is
// refused with a line naming it, and the others are still extracted. When
// extracted is given, it receives the indices of the members written, in
// library order.
CommandResult ExtractIcons(Console& console, const CommandLine& command,
                           std::vector<int>* extracted = nullptr);

// -X: extracts, then deletes exactly the members that were extracted; a
// member whose extraction was refused stays in the library.
CommandResult ExtractAndRemoveIcons(Console& console, const CommandLine& command);

}  // namespace px
