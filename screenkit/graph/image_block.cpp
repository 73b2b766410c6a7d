#include "screenkit/graph/image_block.h"

#include <cstring>

#include "platform/little_endian.h"

namespace px {
namespace {

size_t StripBytes(int width) { return (static_cast<size_t>(width) + 7) / 8; }

// Bit planes, the highest colour bit first: strip k holds bit (planes-1-k).
void EncodePlanes(int planes, const uint8_t* pixels, int width, uint8_t* row) {
  const size_t strip = StripBytes(width);
  std::memset(row, 0, strip * planes);
  for (int x = 0; x < width; ++x) {
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    const size_t byte = static_cast<size_t>(x) >> 3;
    const uint8_t colour = pixels[x];
    for (int k = 0; k < planes; ++k) {
      if (colour & (1 << (planes - 1 - k))) row[k * strip + byte] |= mask;
    }
  }
}

void DecodePlanes(int planes, const uint8_t* row, int width, uint8_t* pixels) {
  const size_t strip = StripBytes(width);
  for (int x = 0; x < width; ++x) {
    const int shift = 7 - (x & 7);
    const size_t byte = static_cast<size_t>(x) >> 3;
    uint8_t colour = 0;
    for (int k = 0; k < planes; ++k) {
      colour = static_cast<uint8_t>((colour << 1) | ((row[k * strip + byte] >> shift) & 1));
    }
    pixels[x] = colour;
  }
}

void EncodePacked2(const uint8_t* pixels, int width, uint8_t* row) {
  std::memset(row, 0, StripBytes(width) * 2);
  for (int x = 0; x < width; ++x) {
    row[x >> 2] |= static_cast<uint8_t>((pixels[x] & 3) << (6 - 2 * (x & 3)));
  }
}

void DecodePacked2(const uint8_t* row, int width, uint8_t* pixels) {
  for (int x = 0; x < width; ++x) pixels[x] = (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
}

}  // namespace

size_t ImageRowBytes(PixelLayout layout, int width) {
  switch (layout) {
    case PixelLayout::kPlanes4:
      return StripBytes(width) * 4;
    case PixelLayout::kPlanes2:
    case PixelLayout::kPacked2:
      return StripBytes(width) * 2;
    case PixelLayout::kMono1:
      return StripBytes(width);
  }
  return 0;
}

size_t ImageBlockSize(PixelLayout layout, int width, int height) {
  return kImageHeaderBytes + ImageRowBytes(layout, width) * static_cast<size_t>(height) +
         kImageTrailerBytes;
}

void EncodeImageRow(PixelLayout layout, const uint8_t* pixels, int width, uint8_t* row) {
  switch (layout) {
    case PixelLayout::kPlanes4:
      return EncodePlanes(4, pixels, width, row);
    case PixelLayout::kPlanes2:
      return EncodePlanes(2, pixels, width, row);
    case PixelLayout::kPacked2:
      return EncodePacked2(pixels, width, row);
    case PixelLayout::kMono1:
      return EncodePlanes(1, pixels, width, row);
  }
}

void DecodeImageRow(PixelLayout layout, const uint8_t* row, int width, uint8_t* pixels) {
  switch (layout) {
    case PixelLayout::kPlanes4:
      return DecodePlanes(4, row, width, pixels);
    case PixelLayout::kPlanes2:
      return DecodePlanes(2, row, width, pixels);
    case PixelLayout::kPacked2:
      return DecodePacked2(row, width, pixels);
    case PixelLayout::kMono1:
      return DecodePlanes(1, row, width, pixels);
  }
}

std::vector<uint8_t> EncodeImageBlock(PixelLayout layout, const ImagePixels& image) {
  std::vector<uint8_t> block(ImageBlockSize(layout, image.width, image.height), 0);
  PutU16(block.data(), static_cast<uint16_t>(image.width - 1));
  PutU16(block.data() + 2, static_cast<uint16_t>(image.height - 1));
  const size_t row_bytes = ImageRowBytes(layout, image.width);
  for (int y = 0; y < image.height; ++y) {
    EncodeImageRow(layout, image.pixels.data() + static_cast<size_t>(y) * image.width,
                   image.width, block.data() + kImageHeaderBytes + y * row_bytes);
  }
  return block;
}

std::optional<ImagePixels> DecodeImageBlock(PixelLayout layout, std::span<const uint8_t> block) {
  if (block.size() < kImageHeaderBytes) return std::nullopt;
  ImagePixels image;
  image.width = GetU16(block.data()) + 1;
  image.height = GetU16(block.data() + 2) + 1;
  const size_t row_bytes = ImageRowBytes(layout, image.width);
  // The reserved trailer word is not required: nothing is read from it.
  if (block.size() < kImageHeaderBytes + row_bytes * image.height) return std::nullopt;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    DecodeImageRow(layout, block.data() + kImageHeaderBytes + y * row_bytes, image.width,
                   image.pixels.data() + static_cast<size_t>(y) * image.width);
  }
  return image;
}

}  // namespace px
