/*
 * Encodes palette pictures as PNG and writes them to disk. Both WritePng functions end in
 * EncodeIndexedPng, which checks the input, then appends the chunks in order, with the pixel rows
 * packed by ZlibCompress and its Deflater. An empty vector is the encoder's sign of failure;
 * WritePng turns it into kPngInvalidData before any file is touched. Finished bytes go through
 * WriteWhole, which fills a temporary file and renames it over the target, so a failed write
 * leaves an existing picture as it was.
 */
#include "platform/png_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/dos_error.h"

namespace px {
namespace {

// Deflate (RFC 1951) with the fixed Huffman codes of block type 1 and greedy
// LZ77 matches found through a hash of the next three bytes.
class Deflater {
 public:
  // At each position it takes the longest match found, or else writes one literal. For six equal
  // bytes the first is a literal, and the other five become one match of length 5 at distance 1.
  // Empty input gives just the block header and the end code.
  std::vector<uint8_t> Compress(std::span<const uint8_t> data) {
    out_.clear();
    Bits(1, 1);  // BFINAL: the only block
    Bits(1, 2);  // BTYPE 01: fixed Huffman codes
    head_.assign(size_t{1} << kHashBits, -1);
    prev_.assign(data.size(), -1);
    size_t pos = 0;
    while (pos < data.size()) {
      size_t length = 0;
      size_t distance = 0;
      if (pos + kMinMatch <= data.size()) {
        // The search has to come before the insert, or the position would find itself at distance
        // 0.
        FindMatch(data, pos, length, distance);
        Insert(data, pos);
      }
      if (length >= kMinMatch) {
        Match(length, distance);
        // Positions inside the match are entered too, so later matches can start there. The first
        // one is already in, hence the start at 1.
        for (size_t i = 1; i < length; ++i) {
          if (pos + i + kMinMatch <= data.size()) Insert(data, pos + i);
        }
        pos += length;
      } else {
        Literal(data[pos]);
        ++pos;
      }
    }
    Symbol(256);  // end of block
    // Writes the last partial byte; its unused high bits are zero.
    if (bit_count_ > 0) out_.push_back(static_cast<uint8_t>(bit_buffer_));
    bit_buffer_ = 0;
    bit_count_ = 0;
    return std::move(out_);
  }

 private:
  static constexpr size_t kMinMatch = 3;
  static constexpr size_t kMaxMatch = 258;
  static constexpr size_t kWindow = 32768;
  static constexpr int kHashBits = 15;
  // Caps how many earlier positions are tried for each match. A higher value may pack better but
  // takes longer; the output is valid either way.
  static constexpr int kMaxChain = 48;

  // Needs three bytes from pos on, which callers check first. Different triples can share a hash,
  // so FindMatch compares the bytes themselves.
  static size_t Hash(std::span<const uint8_t> d, size_t pos) {
    const uint32_t v = (uint32_t{d[pos]} << 16) | (uint32_t{d[pos + 1]} << 8) | d[pos + 2];
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  void Insert(std::span<const uint8_t> d, size_t pos) {
    const size_t h = Hash(d, pos);
    prev_[pos] = head_[h];
    head_[h] = static_cast<int64_t>(pos);
  }

  void FindMatch(std::span<const uint8_t> d, size_t pos, size_t& best_length,
                 size_t& best_distance) const {
    const size_t limit = std::min(kMaxMatch, d.size() - pos);
    int64_t candidate = head_[Hash(d, pos)];
    for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
      const size_t from = static_cast<size_t>(candidate);
      // The chain runs from the newest position to the oldest, so once one is out of the window
      // all the rest are too.
      if (pos - from > kWindow) break;
      size_t length = 0;
      while (length < limit && d[from + length] == d[pos + length]) ++length;
      // Only a strictly longer match replaces the best one, so among equals the nearest wins,
      // which never needs more distance bits. A match may run past pos into the bytes it
      // describes; that is how runs are packed.
      if (length > best_length) {
        best_length = length;
        best_distance = pos - from;
        if (length == limit) break;
      }
      candidate = prev_[from];
    }
  }

  // Fills bytes from the lowest bit up. Fewer than 8 bits are left over between calls and at most
  // 13 are added, so 32 bits are enough. The value must have no bits set above count.
  void Bits(uint32_t value, int count) {
    bit_buffer_ |= value << bit_count_;
    bit_count_ += count;
    while (bit_count_ >= 8) {
      out_.push_back(static_cast<uint8_t>(bit_buffer_));
      bit_buffer_ >>= 8;
      bit_count_ -= 8;
    }
  }

  // Huffman codes go out most significant bit first.
  void Code(uint32_t code, int length) {
    // Bits sends the lowest bit first, so the code is turned round: 0x30 in 8 bits, 00110000,
    // becomes 00001100.
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1) << (length - 1 - i);
    Bits(reversed, length);
  }

  // The fixed literal/length code: 0-143 8 bits from 0x30, 144-255 9 bits
  // from 0x190, 256-279 7 bits from 0, 280-287 8 bits from 0xC0.
  void Symbol(int symbol) {
    if (symbol < 144) {
      Code(0x30 + symbol, 8);
    } else if (symbol < 256) {
      Code(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
      Code(symbol - 256, 7);
    } else {
      Code(0xC0 + symbol - 280, 8);
    }
  }

  void Literal(uint8_t byte) { Symbol(byte); }

  // Needs a length of 3 to 258 and a distance of 1 to 32768; below that the searches would run off
  // the front of the tables. Length 20 is base 19, symbol 269, plus 1 in two extra bits; distance
  // 100 is base 97, code 13, plus 3 in five.
  void Match(size_t length, size_t distance) {
    static constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                 15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr uint16_t kDistanceBase[30] = {
        1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr uint8_t kDistanceExtra[30] = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                   4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                   9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    // Searching from the top gives 258 its own entry without extra bits, and not the one for 227.
    int l = 28;
    while (kLengthBase[l] > length) --l;
    Symbol(257 + l);
    Bits(static_cast<uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    int d = 29;
    while (kDistanceBase[d] > distance) --d;
    Code(static_cast<uint32_t>(d), 5);
    Bits(static_cast<uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
  }

  std::vector<uint8_t> out_;
  uint32_t bit_buffer_ = 0;
  int bit_count_ = 0;
  // Newest position for each hash, or -1; prev_ links each position to the one before it with the
  // same hash.
  std::vector<int64_t> head_;
  std::vector<int64_t> prev_;
};

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Length, type, data, CRC of type and data.
void Chunk(std::vector<uint8_t>& png, const char type[5], std::span<const uint8_t> data) {
  PutBigEndian(png, static_cast<uint32_t>(data.size()));
  // An index, since the inserts below may move the vector's storage. The CRC is worked out before
  // PutBigEndian appends to the same vector, so the span is still valid when it is read.
  const size_t type_at = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  PutBigEndian(png, Crc32(std::span(png).subspan(type_at)));
}

int WriteWhole(const std::string& file, const std::vector<uint8_t>& bytes) {
  // In the target's own directory, so the rename stays within one file system; the process number
  // keeps two programs writing the same picture apart.
  const std::string temporary = file + ".tmp" + std::to_string(::getpid());
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) return DosErrorFromErrno(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Closed even after a short write, to release the file. The result counts because buffered bytes
  // may fail only when they are flushed here.
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    std::remove(temporary.c_str());
    return kDosShortWrite;
  }
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    // Read before the remove, which can change errno.
    const int error = DosErrorFromErrno(errno);
    std::remove(temporary.c_str());
    return error;
  }
  return kDosOk;
}

}  // namespace

// The inversions at both ends cancel between calls, so passing an earlier result as crc continues
// it over the next bytes.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  // Reflected polynomial 0xEDB88320, one bit at a time: pictures here are small.
  crc = ~crc;
  for (uint8_t byte : bytes) {
    crc ^= byte;
    // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// Reducing at every byte keeps both sums below 65521, so they cannot overflow. The single byte 97
// gives a = 98 and b = 98, or 0x00620062; empty input gives 1.
uint32_t Adler32(std::span<const uint8_t> bytes) {
  uint32_t a = 1;
  uint32_t b = 0;
  for (uint8_t byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::vector<uint8_t> ZlibCompress(std::span<const uint8_t> bytes) {
  // CMF 78h: deflate with a 32 KB window; FLG 01h makes CMF * 256 + FLG a
  // multiple of 31 (no dictionary, level "fastest").
  std::vector<uint8_t> stream = {0x78, 0x01};
  const std::vector<uint8_t> body = Deflater().Compress(bytes);
  stream.insert(stream.end(), body.begin(), body.end());
  // The checksum covers the bytes before compression, not the deflate stream.
  PutBigEndian(stream, Adler32(bytes));
  return stream;
}

std::vector<uint8_t> EncodeIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                                      std::span<const uint32_t> palette) {
  if (width < 1 || height < 1 || palette.empty() || palette.size() > 256 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return {};
  }
  // An index beyond the palette would make an invalid picture, so every pixel is checked before
  // anything is built.
  for (uint8_t p : pixels) {
    if (p >= palette.size()) return {};
  }

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {
                                  8,  // bit depth
                                  3,  // colour type: palette indexes
                                  0,  // compression: deflate
                                  0,  // filter method 0
                                  0,  // no interlace
                              });
  Chunk(png, "IHDR", header);

  std::vector<uint8_t> colours;
  for (uint32_t rgb : palette) {
    // Red, green, blue; the top byte of the entry is dropped. 0xAA5500 becomes AA 55 00.
    colours.insert(colours.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                   static_cast<uint8_t>(rgb)});
  }
  Chunk(png, "PLTE", colours);

  // Each row is preceded by its filter type, 0 (none): the palette indexes
  // compress well enough as they are.
  std::vector<uint8_t> rows;
  // One extra byte a row for the filter type: a 40 by 30 picture takes 41 * 30 = 1230 bytes.
  rows.reserve((static_cast<size_t>(width) + 1) * height);
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);
    const auto row = pixels.subspan(static_cast<size_t>(y) * width, width);
    rows.insert(rows.end(), row.begin(), row.end());
  }
  Chunk(png, "IDAT", ZlibCompress(rows));
  Chunk(png, "IEND", {});
  return png;
}

std::vector<uint8_t> EncodeScreenPng(const Screen& screen) {
  // Outside graphics mode there are no pixels to encode, and the empty result makes WritePng
  // report kPngInvalidData.
  if (!screen.graphics()) return {};
  return EncodeIndexedPng(screen.width(), screen.height(), screen.pixels(), screen.palette());
}

int WritePng(const std::string& file, const Screen& screen) {
  const std::vector<uint8_t> png = EncodeScreenPng(screen);
  if (png.empty()) return kPngInvalidData;
  return WriteWhole(file, png);
}

int WritePng(const std::string& file, int width, int height, std::span<const uint8_t> pixels,
             std::span<const uint32_t> palette) {
  const std::vector<uint8_t> png = EncodeIndexedPng(width, height, pixels, palette);
  if (png.empty()) return kPngInvalidData;
  return WriteWhole(file, png);
}

}  // namespace px
