#pragma once

#include <span>
#include <string_view>

#include "pxpng/report.h"

// pxpng: icons, libraries and contact sheets to PNG, PNG art to icons.
namespace px {

// The whole program over its arguments (without the program name); returns
// the exit code.
int RunPxpng(std::span<const std::string_view> args, PngStreams& streams);

}  // namespace px
