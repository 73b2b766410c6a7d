#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "iconfile/icon_files.h"
#include "platform/codecs/png_reader.h"

// A picture (a decoded PNG) as an icon: what pxpng import makes of a PNG
// file, and what the editor opens when a PNG is dropped onto its window.
namespace px {

// The largest enlargement a picture may hold, and so the largest picture
// read: 50 cells enlarged 32 times each way.
inline constexpr int kMaxPictureScale = 32;
inline constexpr int kMaxImportSide = kGridCells * kMaxPictureScale;
// The characters of an icon's name (NAME of NAME.ICS).
inline constexpr size_t kIconNameLimit = 8;

struct ImportedIcon {
  IconRecord record;                 // the description is the caller's
  int scale = 1;                     // the enlargement undone
  size_t changed = 0;                // pixels moved to their nearest colour
  std::optional<std::string> error;  // set: no icon, and why
};

// The icon a picture shows: every pixel one of the 16 colours (by RGB; alpha
// below 128 is colour 0), or with nearest the closest of them; then an
// enlargement undone, by scale or, with scale 0, the largest by which every
// block is one colour. The icon must be 2 to 50 cells each way.
ImportedIcon IconFromPicture(const RgbaPicture& picture, int scale, bool nearest);

// NAME of the ICS file for a PNG file: dots removed from its name without the
// ".png", as the editor's Save removes them; empty when that is no name of 1
// to 8 characters (*reason says why, and what a name may be).
std::string IconNameFor(const std::string& given, std::string* reason);

// The picture's Description text, or "".
std::string PictureDescription(const RgbaPicture& picture);

}  // namespace px
