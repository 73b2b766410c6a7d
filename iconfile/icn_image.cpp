/*
 * Builds the picture in memory, row by row from cells held column by column, and leaves the mode's
 * byte layout to EncodeImageBlock.
 */
#include "iconfile/icn_image.h"

#include "screenkit/graph/image_block.h"

namespace px {

std::vector<uint8_t> IcnImageOfIcon(const ModeInfo& mode, const Icon& icon) {
  ImagePixels image;
  image.width = icon.width() + 1;
  image.height = icon.height() + 1;
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  // With 4 colours the mask is 3, so cell colour 13 becomes 1.
  const auto mask = static_cast<uint8_t>(mode.colors - 1);
  for (int r = 1; r <= icon.height(); ++r) {
    for (int c = 1; c <= icon.width(); ++c) {
      image.pixels[static_cast<size_t>(r - 1) * image.width + (c - 1)] = icon.cell(c, r) & mask;
    }
  }
  return EncodeImageBlock(mode.layout, image);
}

}  // namespace px
