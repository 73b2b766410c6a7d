#include "platform/codecs/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string_view>

#include "platform/dos/dos_error.h"
#include "platform/dos/pending_file.h"

namespace px {
namespace {

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk: its data's length (uint32, big-endian), its four-letter type, the
// data, and the CRC-32 of type and data.
void AppendChunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> data) {
  PutBigEndian32(out, static_cast<uint32_t>(data.size()));
  const size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32_z(0, out.data() + type_at, out.size() - type_at);
  PutBigEndian32(out, static_cast<uint32_t>(crc));
}

// A tEXt keyword as PNG allows it: 1 to 79 printable Latin-1 characters, no
// space at either end or two in a row.
bool ValidKeyword(std::string_view keyword) {
  if (keyword.empty() || keyword.size() > 79 || keyword.front() == ' ' || keyword.back() == ' ') {
    return false;
  }
  if (keyword.find("  ") != std::string_view::npos) return false;
  return std::ranges::all_of(keyword, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 32 && byte <= 126) || byte >= 161;
  });
}

// One row of indexes packed kDepth bits each, from the high bits down, the
// last byte padded with zero bits.
template <int kDepth>
void PackRow(const uint8_t* from, int width, uint8_t* to) {
  constexpr int kPerByte = 8 / kDepth;
  for (int x = 0; x < width; x += kPerByte) {
    unsigned byte = 0;
    for (int k = 0; k < kPerByte; ++k) {
      byte = (byte << kDepth) | (x + k < width ? from[x + k] : 0u);
    }
    *to++ = static_cast<uint8_t>(byte);
  }
}

// The rows as the IDAT data holds them before compression: each behind its
// filter byte (0, none), its indexes packed to the bit depth.
std::vector<uint8_t> UnfilteredRows(std::span<const uint8_t> pixels, int width, int height,
                                    int depth) {
  const size_t row_bytes = (static_cast<size_t>(width) * depth + 7) / 8;
  std::vector<uint8_t> rows((row_bytes + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = pixels.data() + static_cast<size_t>(y) * width;
    uint8_t* to = rows.data() + static_cast<size_t>(y) * (row_bytes + 1);
    *to++ = 0;
    switch (depth) {
      case 1: PackRow<1>(from, width, to); break;
      case 2: PackRow<2>(from, width, to); break;
      case 4: PackRow<4>(from, width, to); break;
      default: std::copy_n(from, width, to); break;
    }
  }
  return rows;
}

// The zlib stream of the rows at zlib's best level with a window of
// 2^window_bits bytes; empty when zlib fails or the rows pass 2 GB.
std::vector<uint8_t> Deflated(std::span<const uint8_t> rows, int window_bits, int mem_level) {
  // One call takes all the rows: no more than zlib counts in one go.
  if (rows.size() > std::numeric_limits<uInt>::max() / 2) return {};
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, mem_level,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return {};
  }
  std::vector<uint8_t> out(deflateBound(&stream, rows.size()));
  stream.next_in = const_cast<Bytef*>(rows.data());
  stream.avail_in = static_cast<uInt>(rows.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END || out.size() < 2) return {};
  // The header's window size: the smallest that covers the rows, as the
  // stream never reaches further back.
  if (rows.size() <= 16384 && (out[0] & 0x0F) == 8 && (out[0] >> 4) <= 7) {
    unsigned info = out[0] >> 4;
    while (info > 0 && rows.size() <= (size_t{1} << (info + 7))) --info;
    out[0] = static_cast<uint8_t>((out[0] & 0x0F) | (info << 4));
    const unsigned level_bits = out[1] & 0xE0;
    out[1] = static_cast<uint8_t>(level_bits + 0x1F - ((out[0] << 8) + level_bits) % 0x1F);
  }
  return out;
}

// The rows compressed as small as the settings tried make them. zlib's best
// level, with a window that just holds the rows and match tables sized to
// them (up to their usual size): on varied icons at scales 1 to 16 this gave
// the bytes of the best of eight settings (levels 6 and 9, tables of 1 to 8,
// the filtered strategy) at an eighth of the work. Rows of 2 KB and more are
// also tried with a window of 1 KB, which on icons enlarged 16 times saves up
// to a tenth of the bytes (and never helped smaller rows).
std::vector<uint8_t> SmallestDeflated(std::span<const uint8_t> rows) {
  int window_bits = 15;
  while (window_bits > 9 && rows.size() + 262 <= (size_t{1} << (window_bits - 1))) --window_bits;
  int mem_level = 1;
  while (mem_level < 8 && (size_t{1} << (mem_level + 6)) < rows.size()) ++mem_level;
  std::vector<uint8_t> best = Deflated(rows, window_bits, mem_level);
  constexpr int kSmallWindowBits = 10;
  if (rows.size() >= 2048 && window_bits > kSmallWindowBits && !best.empty()) {
    std::vector<uint8_t> small = Deflated(rows, kSmallWindowBits, mem_level);
    if (!small.empty() && small.size() < best.size()) best = std::move(small);
  }
  return best;
}

bool Encodable(const IndexedPicture& picture) {
  const int depth = picture.bit_depth;
  return picture.width >= 1 && picture.height >= 1 && !picture.palette.empty() &&
         picture.palette.size() <= 256 && (depth == 1 || depth == 2 || depth == 4 || depth == 8) &&
         picture.palette.size() <= (size_t{1} << depth) &&
         std::ranges::all_of(picture.texts,
                             [](const PngText& text) { return ValidKeyword(text.keyword); });
}

}  // namespace

int BitDepthFor(size_t palette_size) {
  if (palette_size <= 2) return 1;
  if (palette_size <= 4) return 2;
  if (palette_size <= 16) return 4;
  return 8;
}

std::vector<uint8_t> EncodeIndexedPng(const IndexedPicture& picture,
                                      std::span<const uint8_t> pixels) {
  if (!Encodable(picture) ||
      pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
    return {};
  }
  const uint8_t most = *std::ranges::max_element(pixels);
  if (most >= picture.palette.size()) return {};
  const std::vector<uint8_t> idat =
      SmallestDeflated(UnfilteredRows(pixels, picture.width, picture.height, picture.bit_depth));
  if (idat.empty()) return {};

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.reserve(idat.size() + 128 + picture.palette.size() * 3);
  std::vector<uint8_t> data;
  PutBigEndian32(data, static_cast<uint32_t>(picture.width));
  PutBigEndian32(data, static_cast<uint32_t>(picture.height));
  // Bit depth, colour type 3 (palette indexes), deflate, filter method 0,
  // no interlacing.
  data.insert(data.end(), {static_cast<uint8_t>(picture.bit_depth), 3, 0, 0, 0});
  AppendChunk(out, "IHDR", data);
  data.clear();
  for (uint32_t rgb : picture.palette) {
    data.insert(data.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                             static_cast<uint8_t>(rgb)});
  }
  AppendChunk(out, "PLTE", data);
  for (const PngText& text : picture.texts) {
    data.assign(text.keyword.begin(), text.keyword.end());
    data.push_back(0);
    data.insert(data.end(), text.text.begin(), text.text.end());
    AppendChunk(out, "tEXt", data);
  }
  AppendChunk(out, "IDAT", idat);
  AppendChunk(out, "IEND", {});
  return out;
}

std::vector<uint8_t> EncodeIndexedPng(const IndexedPicture& picture, const PngRowSource& rows) {
  if (!Encodable(picture)) return {};
  // Each row asked for once.
  const size_t width = static_cast<size_t>(picture.width);
  std::vector<uint8_t> pixels(width * static_cast<size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) rows(y, pixels.data() + y * width);
  return EncodeIndexedPng(picture, pixels);
}

std::vector<uint8_t> EncodeIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                                      std::span<const uint32_t> palette) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.palette = palette;
  picture.bit_depth = 8;
  return EncodeIndexedPng(picture, pixels);
}

std::vector<uint8_t> EncodeScreenPng(const Screen& screen) {
  if (!screen.graphics()) return {};
  return EncodeIndexedPng(screen.width(), screen.height(), screen.pixels(), screen.palette());
}

DosResult WritePngBytes(const std::string& file, std::span<const uint8_t> png) {
  PendingFile pending;
  if (DosResult begun = pending.BeginResolved(file); !begun.ok()) return begun;
  if (DosResult written = pending.file().WriteExact(png); !written.ok()) return written;
  return pending.Commit();
}

DosResult WritePng(const std::string& file, const Screen& screen) {
  const std::vector<uint8_t> png = EncodeScreenPng(screen);
  if (png.empty()) return DosResult::Fail(kPngInvalidData, "write", file);
  return WritePngBytes(file, png);
}

DosResult WritePng(const std::string& file, int width, int height, std::span<const uint8_t> pixels,
                   std::span<const uint32_t> palette) {
  const std::vector<uint8_t> png = EncodeIndexedPng(width, height, pixels, palette);
  if (png.empty()) return DosResult::Fail(kPngInvalidData, "write", file);
  return WritePngBytes(file, png);
}

}  // namespace px
