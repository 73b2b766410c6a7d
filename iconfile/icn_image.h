#pragma once

#include <cstdint>
#include <vector>

#include "iconfile/icon.h"
#include "platform/pc/graphics_modes.h"

// The image block of an ICN file as the suite captures it from an icon: the
// icon drawn at actual size on a square cleared to colour 0, and GetImage of
// (width + 1) x (height + 1) pixels from its top left corner, so the block
// holds the icon and one blank column and row. Each cell's colour is cut to
// the mode's colours as PutPixel does.
namespace px {

std::vector<uint8_t> IcnImageOfIcon(const ModeInfo& mode, const Icon& icon);

}  // namespace px
