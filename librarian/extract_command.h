#pragma once

#include <string>
#include <vector>

#include "librarian/command_line.h"
#include "librarian/command_result.h"
#include "platform/pc/program.h"

namespace px {

// -E: writes every member whose name is in the icon name table to a file of
// that name in the current directory, replacing it in one step (written
// beside it, then renamed over it). A member whose name is not a plain file
// name, or that would overwrite the library or its temporary file, is
// refused with a line naming it, and the others are still extracted. When
// extracted is given, it receives the indices of the members written, in
// library order.
struct ExtractedMember {
  int index;         // its place in the library, 0 for the first
  std::string name;  // the file it was written to
};
CommandResult ExtractIcons(Console& console, const VaultCommandLine& command,
                           std::vector<ExtractedMember>* extracted = nullptr);

// -X: extracts, then deletes exactly the members whose bytes are in a file
// when the extraction ends: a member whose extraction was refused, or whose
// file a later member of the same name overwrote, stays in the library (the
// latter with a line that says so).
CommandResult ExtractAndRemoveIcons(Console& console, const VaultCommandLine& command);

}  // namespace px
