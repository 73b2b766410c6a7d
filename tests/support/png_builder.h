/*
 * Builds PNG files in memory, from single chunks up to a whole picture. SimplePng chains the
 * steps: the sample callback's values are packed into raw scanlines, those are compressed into one
 * IDAT, and PngFile wraps the chunks between signature and IEND. The helpers check no argument and
 * hold no state, so a test can also pass PngFile chunks that are wrong, missing or out of order.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// PNG files built by hand, chunk by chunk, with zlib for the compression and
// the checksums: fixtures of any colour type, bit depth and interlacing, and
// broken ones, made without the code under test.
namespace px::testing {

using PngBytes = std::vector<uint8_t>;

// Most significant byte first, as PNG stores its integers: 258 becomes 0, 0, 1, 2.
inline void PutBig32(PngBytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Length, type, data, CRC of type and data.
inline PngBytes PngChunk(const std::string& type, const PngBytes& data) {
  PngBytes chunk;
  PutBig32(chunk, static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The CRC starts past the 4 length bytes; the + 4 counts the type, so type must be exactly four
  // characters.
  const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(data.size() + 4));
  PutBig32(chunk, static_cast<uint32_t>(crc));
  return chunk;
}

// Colour types: 0 gray, 2 RGB, 3 palette, 4 gray and alpha, 6 RGBA.
inline PngBytes PngIhdr(uint32_t width, uint32_t height, int depth, int colour_type,
                        bool interlaced = false) {
  PngBytes data;
  PutBig32(data, width);
  PutBig32(data, height);
  data.insert(data.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(colour_type), 0, 0,
                           static_cast<uint8_t>(interlaced ? 1 : 0)});
  return PngChunk("IHDR", data);
}

// Samples per pixel; gray and palette share the default, a palette pixel being one index.
inline int PngChannels(int colour_type) {
  switch (colour_type) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

// sample(x, y, channel) of every pixel, packed to the depth, each scanline
// behind filter type 0; Adam7's seven passes when interlaced.
inline PngBytes PngScanlines(int width, int height, int depth, int colour_type, bool interlaced,
                             const std::function<uint16_t(int, int, int)>& sample) {
  struct Pass {
    int x0, y0, dx, dy;
  };
  const std::vector<Pass> passes =
      interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                 : std::vector<Pass>{{0, 0, 1, 1}};
  const int channels = PngChannels(colour_type);
  PngBytes raw;
  for (const Pass& pass : passes) {
    // A pass with no pixels must add nothing, not even filter bytes: a picture 4 wide has no
    // column for the second pass, which starts at x = 4.
    if (pass.x0 >= width || pass.y0 >= height) continue;
    for (int y = pass.y0; y < height; y += pass.dy) {
      raw.push_back(0);
      uint32_t bits = 0;
      int count = 0;
      for (int x = pass.x0; x < width; x += pass.dx) {
        for (int ch = 0; ch < channels; ++ch) {
          // The coordinates are those of the whole picture in every pass, so one callback serves
          // both layouts.
          const uint16_t v = sample(x, y, ch);
          if (depth == 16) {
            raw.push_back(static_cast<uint8_t>(v >> 8));
            raw.push_back(static_cast<uint8_t>(v));
          } else {
            // Earlier samples end up in the higher bits. Depths 1, 2, 4 and 8 divide 8, so count
            // meets 8 exactly.
            bits = (bits << depth) | (v & ((1u << depth) - 1));
            count += depth;
            if (count == 8) {
              raw.push_back(static_cast<uint8_t>(bits));
              bits = 0;
              count = 0;
            }
          }
        }
      }
      // Each row ends on a whole byte, padded with low zeros: at depth 1, samples 1, 0, 1 give
      // bits 5 and count 3, written as 5 << 5 = 0xA0.
      if (count > 0) raw.push_back(static_cast<uint8_t>(bits << (8 - count)));
    }
  }
  return raw;
}

inline PngBytes PngIdat(const PngBytes& raw) {
  // Room for the worst case; compress then sets size to the length used, and the resize drops the
  // rest.
  uLongf size = compressBound(raw.size());
  PngBytes packed(size);
  compress(packed.data(), &size, raw.data(), raw.size());
  packed.resize(size);
  return PngChunk("IDAT", packed);
}

inline PngBytes PngPalette(const std::vector<uint32_t>& colours) {
  PngBytes data;
  for (uint32_t rgb : colours) {
    // Each colour is 0xRRGGBB; the top byte is ignored.
    data.insert(data.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                             static_cast<uint8_t>(rgb)});
  }
  return PngChunk("PLTE", data);
}

inline PngBytes PngTextChunk(const std::string& keyword, const std::string& text) {
  PngBytes data(keyword.begin(), keyword.end());
  // The zero byte ends the keyword, so the keyword itself must contain none.
  data.push_back(0);
  data.insert(data.end(), text.begin(), text.end());
  return PngChunk("tEXt", data);
}

// The signature, the chunks, IEND.
inline PngBytes PngFile(const std::vector<PngBytes>& chunks) {
  PngBytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const PngBytes& chunk : chunks) png.insert(png.end(), chunk.begin(), chunk.end());
  const PngBytes end = PngChunk("IEND", {});
  png.insert(png.end(), end.begin(), end.end());
  return png;
}

// A whole picture of one colour type and depth.
inline PngBytes SimplePng(int width, int height, int depth, int colour_type, bool interlaced,
                          const std::function<uint16_t(int, int, int)>& sample,
                          const std::vector<PngBytes>& before_pixels = {}) {
  std::vector<PngBytes> chunks = {PngIhdr(width, height, depth, colour_type, interlaced)};
  // These go between IHDR and IDAT, where a palette has to stand; colour type 3 needs its
  // PngPalette passed here, as none is added.
  chunks.insert(chunks.end(), before_pixels.begin(), before_pixels.end());
  chunks.push_back(PngIdat(PngScanlines(width, height, depth, colour_type, interlaced, sample)));
  return PngFile(chunks);
}

}  // namespace px::testing
