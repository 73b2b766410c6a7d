/*
 * Gathers the icons of all the files given and draws them as one 16-colour contact sheet in a PNG.
 * RunSheet collects the pictures through ReadIcons, LayOutSheet derives the cell and sheet sizes
 * from the largest icon and longest label, and EncodeSheet supplies the pixels row by row, so the
 * unpacked sheet is not built here as a whole. Layout and drawing share the same SheetLayout, and
 * a change to one must be matched in the other.
 */
#include "pxpng/sheet_command.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/codecs/png_writer.h"
#include "platform/dos/dos_error.h"
#include "pxpng/export_command.h"
#include "screenkit/graph/font8x8.h"

namespace px {
namespace {

// The largest width or height a PNG header can hold; it also lets EncodeSheet narrow the 64-bit
// sizes to int.
constexpr int64_t kPngSideLimit = 0x7FFFFFFF;

// Used for measuring as well as drawing, so a label never outgrows the width its cell was given.
std::string LabelOf(const IconPicture& icon) { return icon.name.substr(0, kLabelLimit); }

// Colour numbers of a mode to the sheet's palette entries of the same colour.
std::array<uint8_t, 16> SheetColours(const ModeInfo& mode) {
  const std::array<uint32_t, 16>& sheet = IcsMode().palette;
  std::array<uint8_t, 16> map{};
  for (int c = 0; c < mode.colors; ++c) {
    const auto* const at = std::find(sheet.begin(), sheet.end(), mode.palette[c]);
    // A colour the sheet's palette lacks falls back to entry 0.
    map[c] = at == sheet.end() ? 0 : static_cast<uint8_t>(at - sheet.begin());
  }
  return map;
}

// The sheet's colours for each mode the icons were made in.
using ColourMaps = std::map<const ModeInfo*, std::array<uint8_t, 16>>;
// Works out one table per mode rather than per icon. Each icon's mode must be set, and
// EncodeSheet's at() relies on every one having its entry here.
ColourMaps SheetColourMaps(const std::vector<IconPicture>& icons) {
  ColourMaps maps;
  for (const IconPicture& icon : icons) {
    if (!maps.contains(icon.mode)) maps[icon.mode] = SheetColours(*icon.mode);
  }
  return maps;
}

// Row in_cell of the icon, enlarged by scale and centred, into its cell.
void DrawIconRow(const IconPicture& icon, const std::array<uint8_t, 16>& map,
                 const SheetLayout& layout, int scale, int in_cell, uint8_t* cell) {
  const int width = icon.image.width * scale;
  // In a cell 96 high, an icon of 32 rows at scale 2 takes 64 and starts at row 16; rows 16 and 17
  // both show its row 0.
  const int top = (layout.icon_height - icon.image.height * scale) / 2;
  if (in_cell < top || in_cell >= top + icon.image.height * scale) return;
  const uint8_t* from =
      icon.image.pixels.data() + static_cast<size_t>((in_cell - top) / scale) * icon.image.width;
  uint8_t* to = cell + (layout.cell_width - width) / 2;
  // The mask keeps the index inside the 16 entries of map.
  for (int x = 0; x < width; ++x) to[x] = map[from[x / scale] & 15];
}

// Row in_cell of the label under the icon, centred, into its cell.
void DrawLabelRow(const IconPicture& icon, const SheetLayout& layout, int in_cell, uint8_t* cell) {
  const int label_top = layout.icon_height + kLabelGap;
  if (in_cell < label_top) return;
  const std::string label = LabelOf(icon);
  uint8_t* to = cell + (layout.cell_width - static_cast<int>(label.size()) * kGlyphWidth) / 2;
  for (char c : label) {
    // The row stays below kGlyphHeight because EncodeSheet skips rows past cell_height, which ends
    // with the label.
    const uint8_t bits = Glyph8x8(static_cast<uint8_t>(c))[in_cell - label_top];
    for (int bit = 0; bit < kGlyphWidth; ++bit) {
      // Bit 7 is the leftmost pixel; clear bits leave the background as it is.
      if (((bits >> (7 - bit)) & 1) != 0) to[bit] = kLabelColour;
    }
    to += kGlyphWidth;
  }
}

}  // namespace

SheetLayout LayOutSheet(const std::vector<IconPicture>& icons, int columns, int scale,
                        bool labels) {
  SheetLayout layout;
  int widest = 0;
  int highest = 0;
  size_t longest_label = 0;
  for (const IconPicture& icon : icons) {
    widest = std::max(widest, icon.image.width * scale);
    highest = std::max(highest, icon.image.height * scale);
    longest_label = std::max(longest_label, LabelOf(icon).size());
  }
  const auto count = static_cast<int64_t>(icons.size());
  layout.columns = static_cast<int>(std::min<int64_t>(columns, count));
  // Rounds up: 5 icons in 3 columns give (5 + 2) / 3 = 2 rows. With no icons there are no columns
  // either, and the division is skipped.
  layout.rows = layout.columns == 0 ? 0 : static_cast<int>((count + columns - 1) / columns);
  layout.icon_height = highest;
  layout.cell_width =
      labels ? std::max(widest, static_cast<int>(longest_label) * kGlyphWidth) : widest;
  layout.cell_height = labels ? highest + kLabelGap + kGlyphHeight : highest;
  // Widened to 64 bits before multiplying, so an oversized sheet yields its true size for
  // EncodeSheet to refuse.
  layout.width = kSheetGap + int64_t{layout.columns} * (layout.cell_width + kSheetGap);
  layout.height = kSheetGap + int64_t{layout.rows} * (layout.cell_height + kSheetGap);
  return layout;
}

std::vector<uint8_t> EncodeSheet(const std::vector<IconPicture>& icons, int columns, int scale,
                                 bool labels) {
  const SheetLayout layout = LayOutSheet(icons, columns, scale, labels);
  // An empty result stands for a sheet that cannot be made; RunSheet turns it into a fault.
  if (layout.columns == 0 || layout.width > kPngSideLimit || layout.height > kPngSideLimit) {
    return {};
  }
  const ColourMaps colour_maps = SheetColourMaps(icons);
  IndexedPicture picture;
  picture.width = static_cast<int>(layout.width);
  picture.height = static_cast<int>(layout.height);
  picture.palette = IcsMode().palette;
  picture.bit_depth = 4;
  const int pitch = layout.cell_height + kSheetGap;
  return EncodeIndexedPng(picture, [&](int y, uint8_t* row) {
    std::fill(row, row + picture.width, kSheetBackground);
    if (y < kSheetGap) return;
    const int sheet_row = (y - kSheetGap) / pitch;
    // With a gap of 4 and cells 40 high, the pitch is 44, and y = 50 falls in sheet row 1, cell
    // row 2. Cell rows 40 to 43 are the gap below and stay background.
    const int in_cell = (y - kSheetGap) % pitch;
    if (in_cell >= layout.cell_height) return;
    for (int column = 0; column < layout.columns; ++column) {
      // Multiplying by the requested columns is right even when layout.columns is smaller, as
      // there is then just one row.
      const size_t index = static_cast<size_t>(sheet_row) * columns + column;
      if (index >= icons.size()) break;
      const IconPicture& icon = icons[index];
      uint8_t* cell = row + kSheetGap + column * (layout.cell_width + kSheetGap);
      DrawIconRow(icon, colour_maps.at(icon.mode), layout, scale, in_cell, cell);
      if (labels) DrawLabelRow(icon, layout, in_cell, cell);
    }
  });
}

int RunSheet(const PngOptions& options, PngStreams& streams) {
  PngReport report(streams, "Reading", options.files.size());
  std::vector<IconPicture> icons;
  size_t done = 0;
  for (const std::string& file : options.files) {
    ReadIcons(
        file, options.adapter,
        [&](IconPicture&& icon) {
          report.Progress(++done);
          icons.push_back(std::move(icon));
        },
        [&](const std::string& where, const std::string& reason) {
          report.Progress(++done);
          report.Fault(where, reason);
        },
        [&](size_t members) { report.AddToTotal(static_cast<std::ptrdiff_t>(members) - 1); });
  }
  // Faults while reading do not stop the sheet: it is made from the icons that did arrive, and the
  // exit code is still 1.
  if (icons.empty()) {
    report.Fault(options.sheet_file, "no icon to put on the sheet; nothing is written");
    return report.ExitCode();
  }
  const std::vector<uint8_t> png =
      EncodeSheet(icons, options.columns, options.scale, options.labels);
  if (png.empty()) {
    // Laid out again only for the message, because EncodeSheet returns no sizes.
    const SheetLayout layout = LayOutSheet(icons, options.columns, options.scale, options.labels);
    report.Fault(options.sheet_file, "a sheet of " + std::to_string(layout.width) + " x " +
                                         std::to_string(layout.height) +
                                         " pixels is larger than a PNG can be");
    return report.ExitCode();
  }
  if (DosResult written = WritePngBytes(options.sheet_file, png); !written.ok()) {
    report.WriteFault(options.sheet_file, written.error(), "cannot be written");
  }
  return report.ExitCode();
}

}  // namespace px
