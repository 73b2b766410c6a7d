/*
 * Turns rows of one-byte colour numbers into the bit-packed rows of an image block and back. The
 * block functions handle the header and length and pass each row to the row functions, which
 * choose by layout between the plane coder, used for one, two or four strips, and the 2-bit
 * packer. Both directions step by ImageRowBytes, so they agree on where each row starts. The row
 * functions are given no buffer sizes: the caller must provide width bytes of pixels and
 * ImageRowBytes bytes of row.
 */
#include "screenkit/graph/image_block.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/dos/little_endian.h"

namespace px {
namespace {

size_t StripBytes(int width) { return (static_cast<size_t>(width) + 7) / 8; }

// Bit planes, the highest colour bit first: strip k holds colour bit
// (planes - 1 - k). Eight pixels at a time: their colour numbers are read as
// one 64-bit word (pixel i in byte i), and one bit of each gathered into a
// strip byte by a multiplication whose partial products never overlap.
static_assert(std::endian::native == std::endian::little);

constexpr uint64_t kLowBits = 0x0101010101010101;
// Pixel i's bit needs a shift of 63 - 9i: pixel 1 goes from bit 8 by 54 to bit 62, which is bit 6
// of the top byte.
constexpr uint64_t kGather = 0x8040201008040201;  // bit 8i -> bit 63 - i

// A strip byte spread out again: bit 7 - i to byte i.
constexpr std::array<uint64_t, 256> MakeSpread() {
  std::array<uint64_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    for (int i = 0; i < 8; ++i) {
      // Byte 0xC0 becomes 0x0101, setting pixels 0 and 1.
      if (((b >> (7 - i)) & 1) != 0) table[b] |= uint64_t{1} << (8 * i);
    }
  }
  return table;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();

void EncodePlanes(int planes, const uint8_t* pixels, int width, uint8_t* row) {
  const size_t strip = StripBytes(width);
  for (size_t byte = 0; byte < strip; ++byte) {
    const size_t x = byte * 8;
    uint64_t eight = 0;  // past the last pixel: padding, 0
    // The last group may be short: at width 10 the second copies 2 bytes, where 8 would read past
    // the row.
    std::memcpy(&eight, pixels + x, std::min<size_t>(8, width - x));
    for (int k = 0; k < planes; ++k) {
      // The shift also moves bits of the next pixel into each byte; the mask removes them, along
      // with colour bits the layout has no plane for.
      const uint64_t bits = (eight >> (planes - 1 - k)) & kLowBits;
      row[k * strip + byte] = static_cast<uint8_t>((bits * kGather) >> 56);
    }
  }
}

void DecodePlanes(int planes, const uint8_t* row, int width, uint8_t* pixels) {
  const size_t strip = StripBytes(width);
  for (size_t byte = 0; byte < strip; ++byte) {
    uint64_t eight = 0;
    // Each strip pushes the earlier, higher bits up by one, so strip bits 0, 1, 0, 1 make colour
    // 5. At most four bits gather in a byte, so none spills into the next pixel.
    for (int k = 0; k < planes; ++k) eight = (eight << 1) | kSpread[row[k * strip + byte]];
    const size_t x = byte * 8;
    std::memcpy(pixels + x, &eight, std::min<size_t>(8, width - x));
  }
}

void EncodePacked2(const uint8_t* pixels, int width, uint8_t* row) {
  // Cleared first because pixels are ORed in, and because padding can fill a whole byte: 9 pixels
  // use 3 of the 4.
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
    case PixelLayout::kPlanes4: return StripBytes(width) * 4;
    case PixelLayout::kPlanes2:
    case PixelLayout::kPacked2: return StripBytes(width) * 2;
    case PixelLayout::kMono1: return StripBytes(width);
  }
  return 0;
}

size_t ImageBlockSize(PixelLayout layout, int width, int height) {
  return kImageHeaderBytes + ImageRowBytes(layout, width) * static_cast<size_t>(height) +
         kImageTrailerBytes;
}

void EncodeImageRow(PixelLayout layout, const uint8_t* pixels, int width, uint8_t* row) {
  switch (layout) {
    case PixelLayout::kPlanes4: return EncodePlanes(4, pixels, width, row);
    case PixelLayout::kPlanes2: return EncodePlanes(2, pixels, width, row);
    case PixelLayout::kPacked2: return EncodePacked2(pixels, width, row);
    case PixelLayout::kMono1: return EncodePlanes(1, pixels, width, row);
  }
}

void DecodeImageRow(PixelLayout layout, const uint8_t* row, int width, uint8_t* pixels) {
  switch (layout) {
    case PixelLayout::kPlanes4: return DecodePlanes(4, row, width, pixels);
    case PixelLayout::kPlanes2: return DecodePlanes(2, row, width, pixels);
    case PixelLayout::kPacked2: return DecodePacked2(row, width, pixels);
    case PixelLayout::kMono1: return DecodePlanes(1, row, width, pixels);
  }
}

std::vector<uint8_t> EncodeImageBlock(PixelLayout layout, const ImagePixels& image) {
  // The zero fill also writes the reserved word, which nothing below sets.
  std::vector<uint8_t> block(ImageBlockSize(layout, image.width, image.height), 0);
  // Width and height must lie in 1 to 65536 for the size less one to fit its word.
  PutU16(block.data(), static_cast<uint16_t>(image.width - 1));
  PutU16(block.data() + 2, static_cast<uint16_t>(image.height - 1));
  const size_t row_bytes = ImageRowBytes(layout, image.width);
  for (int y = 0; y < image.height; ++y) {
    EncodeImageRow(layout, image.pixels.data() + static_cast<size_t>(y) * image.width, image.width,
                   block.data() + kImageHeaderBytes + y * row_bytes);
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
  // The length check comes first, so the block's own size bounds this allocation: a row byte
  // yields at most eight pixels.
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    DecodeImageRow(layout, block.data() + kImageHeaderBytes + y * row_bytes, image.width,
                   image.pixels.data() + static_cast<size_t>(y) * image.width);
  }
  return image;
}

}  // namespace px
