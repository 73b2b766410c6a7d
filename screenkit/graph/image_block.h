#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/pc/graphics_modes.h"

// Image blocks as GetImage fills them and PutImage reads them, in the layout
// of the driver that made them:
//
//   offset 0   word LE   width - 1
//   offset 2   word LE   height - 1
//   offset 4   height rows, top row first, each ImageRowBytes(layout, width)
//   end - 2    word      reserved, written 0, ignored on read
//
// A row is, for W pixels and S = ceil(W / 8) bytes a strip:
//   kPlanes4  four strips, colour bit 3 first, then bits 2, 1, 0   (4 S bytes)
//   kPlanes2  two strips, colour bit 1 first, then bit 0           (2 S bytes)
//   kPacked2  2 bits a pixel, the leftmost pixel in bits 7-6       (2 S bytes)
//   kMono1    one strip of colour bit 0                            (S bytes)
// In a strip the most significant bit is the leftmost pixel. Bits past the
// last pixel of a row are padding: written 0, ignored on read.
namespace px {

constexpr size_t kImageHeaderBytes = 4;
constexpr size_t kImageTrailerBytes = 2;

size_t ImageRowBytes(PixelLayout layout, int width);
// The whole block, header and trailer included, with no 64 KB limit.
size_t ImageBlockSize(PixelLayout layout, int width, int height);

// One row of colour numbers (width bytes) to its bytes in the block, and back.
// Colour bits the layout has no room for are dropped.
void EncodeImageRow(PixelLayout layout, const uint8_t* pixels, int width, uint8_t* row);
void DecodeImageRow(PixelLayout layout, const uint8_t* row, int width, uint8_t* pixels);

// Colour numbers of a whole image, row by row.
struct ImagePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height

  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A whole block from width * height colour numbers, row by row.
std::vector<uint8_t> EncodeImageBlock(PixelLayout layout, const ImagePixels& image);
// The colour numbers of a block; nullopt when the bytes are fewer than its
// header's width and height need.
std::optional<ImagePixels> DecodeImageBlock(PixelLayout layout, std::span<const uint8_t> block);

}  // namespace px
