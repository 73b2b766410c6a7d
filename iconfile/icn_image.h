#pragma once

#include <cstdint>
#include <vector>

#include "iconfile/icon_files.h"
#include "platform/pc/graphics_modes.h"

// The image block of an ICN file as the suite captures it from an ICS file's
// cells: the icon drawn at actual size on a square cleared to colour 0, and
// GetImage of (width + 1) x (height + 1) pixels from its top left corner, so
// the block holds the icon and one blank column and row. Each cell's colour
// is cut to the mode's colours as PutPixel does.
namespace px {

// header's width and height must lie in 2..50.
std::vector<uint8_t> IcnImageOfCells(const ModeInfo& mode, const IcsHeader& header,
                                     const CellArray& cells);

}  // namespace px
