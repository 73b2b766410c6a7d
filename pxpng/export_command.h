#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pxpng/command_line.h"
#include "pxpng/icon_source.h"
#include "pxpng/report.h"

// pxpng export: icons to indexed PNG files.
namespace px {

// The PNG of one icon at a whole-pixel scale: its mode's palette at the
// smallest bit depth that holds it, the name (Title) and the description
// (Description) in text chunks.
std::vector<uint8_t> EncodeIconPng(const IconPicture& icon, int scale);

// Text as a PNG text chunk holds it: printable ASCII kept, other bytes '?'.
std::string PngTextOf(std::string_view text);

// DIR/NAME, or NAME when dir is empty.
std::string PathIn(const std::string& dir, const std::string& name);

// Exit code 0 when every icon of every FILE was written, 1 otherwise.
int RunExport(const PngOptions& options, PngStreams& streams);

}  // namespace px
