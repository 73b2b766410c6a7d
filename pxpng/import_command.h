#pragma once

#include <cstddef>
#include <string>

#include "iconfile/icon_files.h"
#include "platform/png_reader.h"
#include "pxpng/command_line.h"
#include "pxpng/report.h"

// pxpng import: PNG art to ICS (and ICN) files.
namespace px {

// The largest picture import reads: 50 cells enlarged 32 times each way.
inline constexpr int kMaxImportSide = kGridCells * kMaxScale;

struct ImportedIcon {
  IcsHeader header;  // width and height; the description is the caller's
  CellArray cells{};
  int scale = 1;       // the enlargement undone
  size_t changed = 0;  // pixels moved to their nearest colour
  std::string error;   // non-empty: no icon, and why
};

// The icon a picture shows: every pixel one of the 16 colours (by RGB; alpha
// below 128 is colour 0), or with nearest the closest of them; then an
// enlargement undone, by scale or, with scale 0, the largest by which every
// block is one colour. The icon must be 2 to 50 cells each way.
ImportedIcon IconFromPicture(const RgbaPicture& picture, int scale, bool nearest);

// NAME of the ICS file for a PNG file: dots removed from its name without the
// ".png", as the editor's Save removes them; empty when that is no name of 1
// to 8 characters (*reason says why).
std::string IconNameFor(const std::string& given, std::string* reason);

// Exit code 0 when every PNG became an icon, 1 otherwise.
int RunImport(const PngOptions& options, PngStreams& streams);

}  // namespace px
