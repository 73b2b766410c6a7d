#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/graphics_modes.h"

// The reglyph command line: file names and patterns, and the emulated
// adapter chosen with --adapter=NAME.
namespace px {

struct ReglyphCommandLine {
  Adapter adapter = Adapter::kVga;
  std::vector<std::string> patterns;  // in the order given
  std::string error;                  // non-empty: the line was refused, and why
};

// Every argument is a file name or pattern of its own, except --adapter=NAME
// (the last one given wins); "--" ends the options, so a later argument is
// always a name.
ReglyphCommandLine ParseReglyphCommandLine(std::span<const std::string_view> args);

}  // namespace px
