/*
 * Checks the PNG and zlib output by decoding it again and comparing the result with what went in.
 * Chunks splits a file into its chunks, and Unzlib opens the compressed data through Inflater.
 * Both compare checksums with the px functions under test, so a separate test pins those to known
 * values. The PngFile tests write real files and also look at what is left in the directory.
 */
#include "platform/png_writer.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

// Just enough inflate (RFC 1951) to read what the writer makes: stored and
// fixed-code blocks. nullopt for anything else or for a broken stream.
class Inflater {
 public:
  // Holds a view only, so the compressed bytes must outlive the Inflater.
  explicit Inflater(std::span<const uint8_t> data) : data_(data) {}

  // All blocks append to the same out, because a match in one block may reach back into the output
  // of an earlier one.
  std::optional<std::vector<uint8_t>> Run() {
    std::vector<uint8_t> out;
    bool last = false;
    while (!last) {
      last = Bits(1);
      const uint32_t type = Bits(2);
      if (type == 0) {
        bit_ = 0;
        ++pos_;
        if (pos_ + 4 > data_.size()) return std::nullopt;
        const uint32_t length = data_[pos_] | (data_[pos_ + 1] << 8);
        pos_ += 4;
        if (pos_ + length > data_.size()) return std::nullopt;
        out.insert(out.end(), data_.begin() + pos_, data_.begin() + pos_ + length);
        pos_ += length;
      } else if (type == 1) {
        if (!FixedBlock(out)) return std::nullopt;
      } else {
        return std::nullopt;
      }
      if (broken_) return std::nullopt;
    }
    return out;
  }

 private:
  // Reads a number least significant bit first, as deflate packs its plain fields: the stream bits
  // 1, 1, 0 give 3. A count of 0 reads nothing and gives 0, which the codes without extra bits
  // rely on.
  uint32_t Bits(int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) {
      if (pos_ >= data_.size()) {
        // Stays set once the data has run out, so a caller may read several fields and test it
        // once afterwards.
        broken_ = true;
        return 0;
      }
      v |= ((data_[pos_] >> bit_) & 1u) << i;
      if (++bit_ == 8) {
        bit_ = 0;
        ++pos_;
      }
    }
    return v;
  }
  // Huffman codes come most significant bit first, the reverse of Bits, so they are built one bit
  // at a time: the stream bits 1, 1, 0 give 6 here.
  uint32_t Code(int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 1) | Bits(1);
    return v;
  }
  // Fixed codes are 7, 8 or 9 bits long, and the value read so far tells whether another bit is
  // needed. Literal 65 is the 8-bit code 0x30 + 65 = 0x71. Literal 200 is 0x190 + 56 = 0x1C8; its
  // first 8 bits, 0xE4, lie above 0xC7, so a ninth is read.
  int Symbol() {
    uint32_t code = Code(7);
    if (code <= 0x17) return 256 + static_cast<int>(code);
    code = (code << 1) | Bits(1);
    if (code >= 0x30 && code <= 0xBF) return static_cast<int>(code - 0x30);
    if (code >= 0xC0 && code <= 0xC7) return 280 + static_cast<int>(code - 0xC0);
    code = (code << 1) | Bits(1);
    return 144 + static_cast<int>(code - 0x190);
  }
  bool FixedBlock(std::vector<uint8_t>& out) {
    static constexpr int kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                            15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                            67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int kDistanceBase[30] = {
        1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    for (;;) {
      const int symbol = Symbol();
      if (broken_) return false;
      if (symbol < 256) {
        out.push_back(static_cast<uint8_t>(symbol));
        continue;
      }
      if (symbol == 256) return true;
      // Symbols 257 to 285 are match lengths. 286 and 287 have codes but stand for no length, so
      // they end the decoding.
      const int l = symbol - 257;
      if (l > 28) return false;
      // From l = 8 on, each group of four codes has one extra bit more than the group before. l =
      // 9 has (9 - 4) / 4 = 1 bit on base 13, so it covers 13 and 14. l = 28 is exactly 258.
      const int length_extra = (l < 8 || l == 28) ? 0 : (l - 4) / 4;
      const int length = kLengthBase[l] + static_cast<int>(Bits(length_extra));
      // Distance codes are 5 bits each but still in Huffman bit order, hence Code and not Bits. 30
      // and 31 stand for no distance.
      const int d = static_cast<int>(Code(5));
      if (d > 29) return false;
      // Here the codes go in pairs: d = 5 has (5 - 2) / 2 = 1 extra bit on base 7, so it covers 7
      // and 8.
      const int distance_extra = d < 4 ? 0 : (d - 2) / 2;
      const size_t distance = kDistanceBase[d] + Bits(distance_extra);
      // A match may not start before the first byte of output.
      if (distance > out.size()) return false;
      // Copies byte by byte because source and target may overlap: after a single 9, distance 1
      // and length 4 append four more 9s. out grows with each step, so the source index moves
      // along with it.
      for (int i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
    }
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  // The next bit to read within data_[pos_], 0 being the least significant.
  int bit_ = 0;
  bool broken_ = false;
};

uint32_t BigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The deflate data sits between two header bytes and a four-byte Adler-32 of the unpacked bytes,
// hence the 6. The header read as one big-endian number must be a multiple of 31: 0x7801 is 30721
// = 31 x 991.
std::optional<std::vector<uint8_t>> Unzlib(std::span<const uint8_t> stream) {
  if (stream.size() < 6 || stream[0] != 0x78 || (stream[0] * 256 + stream[1]) % 31 != 0) {
    return std::nullopt;
  }
  auto body = Inflater(stream.subspan(2, stream.size() - 6)).Run();
  if (!body || BigEndian(&stream[stream.size() - 4]) != Adler32(*body)) return std::nullopt;
  return body;
}

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// The chunks of a PNG file, each CRC checked.
std::vector<Chunk> Chunks(const std::vector<uint8_t>& png) {
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(png.size() >= 8 && std::equal(signature, signature + 8, png.begin()));
  std::vector<Chunk> chunks;
  size_t pos = 8;
  // 12 is the size of an empty chunk: length, type and CRC, four bytes each.
  while (pos + 12 <= png.size()) {
    const uint32_t length = BigEndian(&png[pos]);
    // A chunk claiming more than is left ends the loop, and the size check at the end then fails.
    if (pos + 12 + length > png.size()) break;
    // The CRC covers the type and the data but not the length field.
    const std::span<const uint8_t> typed(&png[pos + 4], length + 4);
    EXPECT_EQ(BigEndian(&png[pos + 8 + length]), Crc32(typed));
    chunks.push_back({std::string(png.begin() + pos + 4, png.begin() + pos + 8),
                      std::vector<uint8_t>(png.begin() + pos + 8, png.begin() + pos + 8 + length)});
    pos += 12 + length;
  }
  EXPECT_EQ(pos, png.size());
  return chunks;
}

TEST(Checksums, MatchTheirStandardCheckValues) {
  const std::string digits = "123456789";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(digits.data()),
                                       digits.size());
  EXPECT_EQ(Crc32(bytes), 0xCBF43926u);
  EXPECT_EQ(Crc32({}), 0u);
  // A CRC can be carried on from one piece to the next.
  EXPECT_EQ(Crc32(bytes.subspan(4), Crc32(bytes.subspan(0, 4))), 0xCBF43926u);
  const std::string word = "Wikipedia";
  EXPECT_EQ(Adler32({reinterpret_cast<const uint8_t*>(word.data()), word.size()}), 0x11E60398u);
  EXPECT_EQ(Adler32({}), 1u);
}

TEST(Zlib, RoundTripsAndShrinksRepetition) {
  std::mt19937 random(7);
  std::vector<uint8_t> noise(70000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  std::vector<uint8_t> far_repeat(noise.begin(), noise.begin() + 20000);
  far_repeat.insert(far_repeat.end(), noise.begin(), noise.begin() + 20000);  // distance 20000
  std::vector<uint8_t> rows;  // a screen-like picture: runs, and rows like the one above
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) rows.push_back(static_cast<uint8_t>((x / 50 + y / 40) & 15));
  }
  // The sizes sit on the edges of the format: nothing at all, inputs too short for a match of 3,
  // and noise longer than the 65535 bytes one stored block can hold. 259 equal bytes are one
  // literal and a longest match of 258; 777 are one literal, three such matches and 2 bytes too
  // few for another.
  const std::vector<std::vector<uint8_t>> inputs = {{},
                                                    {42},
                                                    {1, 2},
                                                    std::vector<uint8_t>(100000, 0),
                                                    noise,
                                                    far_repeat,
                                                    rows,
                                                    std::vector<uint8_t>(259, 9),
                                                    std::vector<uint8_t>(3 + 258 * 3, 5)};
  for (const auto& input : inputs) {
    const std::vector<uint8_t> stream = ZlibCompress(input);
    const auto back = Unzlib(stream);
    ASSERT_TRUE(back.has_value()) << "input of " << input.size() << " bytes";
    EXPECT_EQ(*back, input) << "input of " << input.size() << " bytes";
  }
  // About 388 matches of 258 at 8 + 5 bits each come to some 630 bytes.
  EXPECT_LT(ZlibCompress(std::vector<uint8_t>(100000, 0)).size(), 1000u);
  // The limit is 24000 bytes for an input of 40000, so it holds only if the second half is found
  // as matches 20000 bytes back.
  EXPECT_LT(ZlibCompress(far_repeat).size(), 20000u * 12 / 10);
  EXPECT_LT(ZlibCompress(rows).size(), rows.size() / 20);
}

TEST(Png, HoldsHeaderPaletteAndRows) {
  const std::vector<uint8_t> pixels = {0, 1, 2, 2, 1, 0};  // 3 x 2
  const std::vector<uint32_t> palette = {0x000000, 0xAA5500, 0x55FFFF};
  const std::vector<uint8_t> png = EncodeIndexedPng(3, 2, pixels, palette);
  const std::vector<Chunk> chunks = Chunks(png);
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[0].data, (std::vector<uint8_t>{
                                0, 0, 0, 3,  // width
                                0, 0, 0, 2,  // height
                                8,           // bits a pixel
                                3,           // palette indexes
                                0, 0, 0,     // deflate, filter method 0, no interlace
                            }));
  EXPECT_EQ(chunks[1].type, "PLTE");
  EXPECT_EQ(chunks[1].data, (std::vector<uint8_t>{0, 0, 0, 0xAA, 0x55, 0, 0x55, 0xFF, 0xFF}));
  EXPECT_EQ(chunks[2].type, "IDAT");
  // Each row behind filter type 0.
  EXPECT_EQ(Unzlib(chunks[2].data), (std::vector<uint8_t>{0, 0, 1, 2, 0, 2, 1, 0}));
  EXPECT_EQ(chunks[3].type, "IEND");
  EXPECT_TRUE(chunks[3].data.empty());
}

TEST(Png, RefusesWhatIsNoPicture) {
  const std::vector<uint32_t> two = {0, 0xFFFFFF};
  const std::vector<uint8_t> four(4, 1);
  // No pixels is the right count for 0 x 4, so the size itself has to be refused.
  EXPECT_TRUE(EncodeIndexedPng(0, 4, {}, two).empty());
  EXPECT_TRUE(EncodeIndexedPng(2, -2, four, two).empty());
  EXPECT_TRUE(EncodeIndexedPng(3, 1, four, two).empty());            // 4 pixels for 3
  EXPECT_TRUE(EncodeIndexedPng(2, 2, {{1, 2, 1, 1}}, two).empty());  // index 2 of 2
  EXPECT_TRUE(EncodeIndexedPng(2, 2, four, {}).empty());             // no palette
  // The indexes are all within range here; only the number of palette entries is wrong.
  EXPECT_TRUE(EncodeIndexedPng(2, 2, four, std::vector<uint32_t>(257)).empty());
  EXPECT_FALSE(EncodeIndexedPng(2, 2, four, two).empty());
}

TEST(Png, OfTheScreenUsesTheModesPalette) {
  Screen screen;
  std::array<uint32_t, 16> palette{};
  for (int i = 0; i < 16; ++i) palette[i] = 0x111111u * i;
  screen.SetGraphicsMode(640, 350, palette);
  // One pixel in each column, stepping down a row each time and starting over at row 350: x = 401
  // lands in row 51 with colour 1. Swapped axes or a wrong row length would show up.
  for (int x = 0; x < 640; ++x) screen.Set(x, x % 350, static_cast<uint8_t>(x & 15));
  const std::vector<Chunk> chunks = Chunks(EncodeScreenPng(screen));
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(BigEndian(chunks[0].data.data()), 640u);
  EXPECT_EQ(BigEndian(chunks[0].data.data() + 4), 350u);
  ASSERT_EQ(chunks[1].data.size(), 48u);
  EXPECT_EQ(chunks[1].data[15 * 3], 0xFF);
  const auto rows = Unzlib(chunks[2].data);
  ASSERT_TRUE(rows.has_value());
  // Each row is one filter byte and 640 pixels.
  ASSERT_EQ(rows->size(), 641u * 350);
  for (int y = 0; y < 350; ++y) {
    ASSERT_EQ((*rows)[y * 641], 0);
    for (int x = 0; x < 640; ++x) ASSERT_EQ((*rows)[y * 641 + 1 + x], screen.Get(x, y));
  }
}

class PngFile : public testing::TempDirTest {};

TEST_F(PngFile, ReplacesAFileWhole) {
  WriteBytes("shot.png", {1, 2, 3});
  Screen screen;
  screen.SetGraphicsMode(8, 8, {0, 0xFFFFFF});
  screen.Set(3, 3, 1);
  EXPECT_EQ(WritePng("shot.png", screen), 0);
  EXPECT_EQ(ReadBytes("shot.png"), EncodeScreenPng(screen));
  EXPECT_EQ(Listing(), std::vector<std::string>{"shot.png"});  // nothing left beside it
}

TEST_F(PngFile, ReportsWhatItCannotWrite) {
  Screen text;
  EXPECT_EQ(WritePng("text.png", text), kPngInvalidData);
  const std::vector<uint8_t> pixels = {5};
  EXPECT_EQ(WritePng("bad.png", 1, 1, pixels, std::vector<uint32_t>{0}), kPngInvalidData);
  Screen screen;
  // A valid picture, so the failure below can only come from the path.
  screen.SetGraphicsMode(2, 2, {});
  EXPECT_NE(WritePng("no/such/dir/shot.png", screen), 0);
  EXPECT_TRUE(Listing().empty());
}

}  // namespace
}  // namespace px
