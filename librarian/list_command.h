#pragma once

#include <string>

#include "iconfile/icon_files.h"
#include "librarian/command_line.h"
#include "librarian/command_result.h"
#include "platform/pc/program.h"

namespace px {

// One line of a listing: the name, blanks to column 16 (at least three), the
// image size right-aligned in 10 columns, " bytes    ", then the description
// or "<UNTITLED>" from column 36.
std::string FormatMemberLine(const IcnHeader& header);

// -V, -L: lists every member in library order, then the member count and the
// sum of the image sizes.
CommandResult ListIcons(Console& console, const VaultCommandLine& command);

}  // namespace px
