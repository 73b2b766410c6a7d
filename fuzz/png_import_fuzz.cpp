// pxpng import over arbitrary bytes as a PNG file: refused with a reason, or
// a picture of RGBA pixels or of palette indexes within its palette, and an
// icon of 2 to 50 cells each way in the 16 colours, with nothing outside
// its size, whose ICN block has the size of its layout.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "iconfile/icn_image.h"
#include "platform/codecs/png_reader.h"
#include "pxpng/icon_source.h"
#include "pxpng/import_command.h"
#include "screenkit/graph/image_block.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const px::PngReadResult read = px::DecodePng(std::span(data, size), px::kMaxImportSide);
  if (read.error) {
    Check(read.picture.rgba.empty() && read.picture.indexes.empty());
    return 0;
  }
  const px::RgbaPicture& picture = read.picture;
  Check(picture.width >= 1 && picture.width <= px::kMaxImportSide);
  Check(picture.height >= 1 && picture.height <= px::kMaxImportSide);
  const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
  // RGBA, or palette indexes that each name an entry of the palette.
  if (picture.indexed()) {
    Check(picture.rgba.empty() && picture.indexes.size() == pixels);
    for (uint8_t index : picture.indexes) Check(index < picture.palette.size());
  } else {
    Check(picture.rgba.size() == pixels * 4);
  }
  // The last byte chooses the options: nearest or exact, found or given scale.
  const uint8_t choice = size > 0 ? data[size - 1] : 0;
  const px::ImportedIcon icon = px::IconFromPicture(picture, choice % 3, (choice & 4) != 0);
  if (icon.error) return 0;
  Check(icon.record.icon.width() >= 2 && icon.record.icon.width() <= px::kGridCells);
  Check(icon.record.icon.height() >= 2 && icon.record.icon.height() <= px::kGridCells);
  Check(icon.record.icon.width() * icon.scale == picture.width);
  Check(icon.record.icon.height() * icon.scale == picture.height);
  for (int c = 1; c <= px::kGridCells; ++c) {
    for (int r = 1; r <= px::kGridCells; ++r) {
      const uint8_t cell = icon.record.icon.cell(c, r);
      Check(cell < 16);
      if (c > icon.record.icon.width() || r > icon.record.icon.height()) Check(cell == 0);
    }
  }
  const px::ModeInfo& mode = px::IcsMode();
  Check(
      px::IcnImageOfIcon(mode, icon.record.icon).size() ==
      px::ImageBlockSize(mode.layout, icon.record.icon.width() + 1, icon.record.icon.height() + 1));
  return 0;
}
