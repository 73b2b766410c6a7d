#pragma once

#include <cstdint>
#include <vector>

#include "pxpng/command_line.h"
#include "pxpng/icon_source.h"
#include "pxpng/report.h"

// pxpng sheet: every icon of the files on one PNG, in rows of cells the size
// of the largest icon, with a gap around every cell, each icon centred in
// its cell and, with labels, its name under it in the 8 x 8 font. The sheet's
// palette is the 16 EGA and VGA colours, which hold the colours of every mode.
namespace px {

inline constexpr int kSheetGap = 4;             // pixels between and around the cells
inline constexpr uint8_t kSheetBackground = 7;  // light grey
inline constexpr uint8_t kLabelColour = 0;      // black
inline constexpr int kLabelGap = 2;             // pixels between an icon and its label
inline constexpr size_t kLabelLimit = 12;       // characters of a name shown

struct SheetLayout {
  int columns = 0;  // in use: at most the number of icons
  int rows = 0;
  int cell_width = 0;
  int cell_height = 0;  // the icon area and, with labels, the label under it
  int icon_height = 0;  // the icon area: the highest icon at the scale
  int64_t width = 0;
  int64_t height = 0;
};

SheetLayout LayOutSheet(const std::vector<IconPicture>& icons, int columns, int scale, bool labels);

// The sheet's PNG; empty when it would be larger than a PNG can be.
std::vector<uint8_t> EncodeSheet(const std::vector<IconPicture>& icons, int columns, int scale,
                                 bool labels);

// Exit code 0 when every icon of every FILE is on the sheet and it was
// written, 1 otherwise (a sheet of the good icons is still written).
int RunSheet(const PngOptions& options, PngStreams& streams);

}  // namespace px
