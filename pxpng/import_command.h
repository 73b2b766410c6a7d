#pragma once

#include <cstddef>
#include <string>

#include "iconfile/icon_files.h"
#include "iconfile/picture_icon.h"
#include "pxpng/command_line.h"
#include "pxpng/report.h"

// pxpng import: PNG art to ICS (and ICN) files, through IconFromPicture
// (iconfile/picture_icon.h).
namespace px {

// Exit code 0 when every PNG became an icon, 1 otherwise.
int RunImport(const PngOptions& options, PngStreams& streams);

}  // namespace px
