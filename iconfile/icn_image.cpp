#include "iconfile/icn_image.h"

#include "screenkit/graph/image_block.h"

namespace px {

std::vector<uint8_t> IcnImageOfCells(const ModeInfo& mode, const IcsHeader& header,
                                     const CellArray& cells) {
  ImagePixels image;
  image.width = header.width + 1;
  image.height = header.height + 1;
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  const auto mask = static_cast<uint8_t>(mode.colors - 1);
  for (int r = 1; r <= header.height; ++r) {
    for (int c = 1; c <= header.width; ++c) {
      image.pixels[static_cast<size_t>(r - 1) * image.width + (c - 1)] =
          cells[CellIndex(c, r)] & mask;
    }
  }
  return EncodeImageBlock(mode.layout, image);
}

}  // namespace px
