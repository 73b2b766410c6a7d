/*
 * Encodes small indexed pictures and checks the bytes by reading them back. Chunks splits an
 * encoded file and checks its CRCs, Unzlib inflates the IDAT data, and the tests compare the
 * header, palette, text and rows with what went in. A refused picture shows as an empty vector
 * from the encoder and as kPngInvalidData from WritePng. The last tests write real files and look
 * at what is left in the directory.
 */
#include "platform/codecs/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

// Reads four bytes unchecked, so the caller must have them. The top bytes are widened first, as a
// byte such as 0x89 shifted by 24 would not fit an int.
uint32_t BigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The zlib stream inflated by zlib itself, a reader independent of the writer.
std::optional<std::vector<uint8_t>> Unzlib(std::span<const uint8_t> stream) {
  // The stream does not tell its inflated size, so the buffer starts at 64 KB and grows fourfold
  // up to 2^28 bytes. The 224350 bytes of a 640 x 350 screen take a second try, at 262144.
  std::vector<uint8_t> out(1 << 16);
  for (;;) {
    // Holds the room going in and the bytes written coming out, so it is set afresh for each try.
    uLongf size = out.size();
    const int result = uncompress(out.data(), &size, stream.data(), stream.size());
    if (result == Z_BUF_ERROR && out.size() < (size_t{1} << 28)) {
      out.resize(out.size() * 4);
      continue;
    }
    if (result != Z_OK) return std::nullopt;
    out.resize(size);
    return out;
  }
}

uint32_t Crc32(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// The chunks of a PNG file, each CRC checked.
std::vector<Chunk> Chunks(const std::vector<uint8_t>& png) {
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. After a
  // failure the walk still runs, and its own bounds keep it inside the file.
  EXPECT_TRUE(png.size() >= 8 && std::equal(signature, signature + 8, png.begin()));
  std::vector<Chunk> chunks;
  size_t pos = 8;
  // 12 bytes is the smallest chunk: length, type and CRC of four bytes each around no data, as in
  // IEND.
  while (pos + 12 <= png.size()) {
    const uint32_t length = BigEndian(&png[pos]);
    // A length running past the end stops the walk with pos short of the file's size, which the
    // check after the loop then reports.
    if (pos + 12 + length > png.size()) break;
    // The CRC covers the four type bytes and the data, but not the length before them.
    const std::span<const uint8_t> typed(&png[pos + 4], length + 4);
    EXPECT_EQ(BigEndian(&png[pos + 8 + length]), Crc32(typed));
    chunks.push_back({std::string(png.begin() + pos + 4, png.begin() + pos + 8),
                      std::vector<uint8_t>(png.begin() + pos + 8, png.begin() + pos + 8 + length)});
    pos += 12 + length;
  }
  EXPECT_EQ(pos, png.size());
  return chunks;
}

TEST(Png, HoldsHeaderPaletteAndRows) {
  const std::vector<uint8_t> pixels = {0, 1, 2, 2, 1, 0};  // 3 x 2
  const std::vector<uint32_t> palette = {0x000000, 0xAA5500, 0x55FFFF};
  const std::vector<uint8_t> png = EncodeIndexedPng(3, 2, pixels, palette);
  const std::vector<Chunk> chunks = Chunks(png);
  // Stops the test here, as the lines below index the chunks.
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
  // No pixels do match 0 x 4, so the size check alone refuses this one, before the largest index
  // of an empty span is looked for.
  EXPECT_TRUE(EncodeIndexedPng(0, 4, {}, two).empty());
  EXPECT_TRUE(EncodeIndexedPng(2, -2, four, two).empty());
  EXPECT_TRUE(EncodeIndexedPng(3, 1, four, two).empty());            // 4 pixels for 3
  EXPECT_TRUE(EncodeIndexedPng(2, 2, {{1, 2, 1, 1}}, two).empty());  // index 2 of 2
  EXPECT_TRUE(EncodeIndexedPng(2, 2, four, {}).empty());             // no palette
  EXPECT_TRUE(EncodeIndexedPng(2, 2, four, std::vector<uint32_t>(257)).empty());
  // The same pixels and palette with a fitting size pass, so each refusal above comes from the one
  // thing changed.
  EXPECT_FALSE(EncodeIndexedPng(2, 2, four, two).empty());
}

TEST(Png, OfTheScreenUsesTheModesPalette) {
  Screen screen;
  std::array<uint32_t, 16> palette{};
  // Equal steps of grey: entry 15 is 0xFFFFFF, whose red byte is looked for at offset 45 of the
  // palette chunk.
  for (int i = 0; i < 16; ++i) palette[i] = 0x111111u * i;
  screen.SetGraphicsMode(640, 350, palette);
  // One pixel a column along a diagonal that wraps: column 400 sets row 50 to colour 0.
  for (int x = 0; x < 640; ++x) screen.Set(x, x % 350, static_cast<uint8_t>(x & 15));
  const std::vector<Chunk> chunks = Chunks(EncodeScreenPng(screen));
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(BigEndian(chunks[0].data.data()), 640u);
  EXPECT_EQ(BigEndian(chunks[0].data.data() + 4), 350u);
  ASSERT_EQ(chunks[1].data.size(), 48u);
  EXPECT_EQ(chunks[1].data[15 * 3], 0xFF);
  const auto rows = Unzlib(chunks[2].data);
  ASSERT_TRUE(rows.has_value());
  // 640 index bytes and one filter byte a row: the screen is written at 8 bits a pixel, though 16
  // colours would fit in 4.
  ASSERT_EQ(rows->size(), 641u * 350);
  for (int y = 0; y < 350; ++y) {
    ASSERT_EQ((*rows)[y * 641], 0);
    for (int x = 0; x < 640; ++x) ASSERT_EQ((*rows)[y * 641 + 1 + x], screen.Get(x, y));
  }
}

// Packed rows: each behind its filter byte, pixels from the high bits down.
TEST(Png, PacksRowsToTheBitDepthOfThePalette) {
  struct Case {
    size_t colours;
    int depth;
  };
  // Palette sizes on both sides of each step: 2 and 3, 4 and 5, 16 and 17.
  const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {16, 4}, {17, 8}, {256, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(BitDepthFor(c.colours), c.depth) << c.colours << " colours";
  }
  // 11 x 2 pixels: a row that ends inside a byte at every depth below 8.
  for (int depth : {1, 2, 4, 8}) {
    // As many entries as the depth can index, so that every value the pixels take is allowed. The
    // colours themselves do not matter here.
    const std::vector<uint32_t> palette(size_t{1} << depth, 0x123456);
    const int colours = 1 << depth;
    IndexedPicture picture;
    picture.width = 11;
    picture.height = 2;
    picture.palette = palette;
    picture.bit_depth = depth;
    // Differs between the two rows and between neighbouring pixels, so swapped rows or shifted
    // pixels would show. At depth 1, row 0 begins 0, 1, 0 and row 1 begins 1, 0, 1.
    const auto value = [&](int x, int y) {
      return static_cast<uint8_t>((x * 7 + y * 3) % colours);
    };
    const std::vector<Chunk> chunks = Chunks(EncodeIndexedPng(picture, [&](int y, uint8_t* row) {
      for (int x = 0; x < 11; ++x) row[x] = value(x, y);
    }));
    ASSERT_EQ(chunks.size(), 4u) << depth;
    // Byte 8 of IHDR, just after the two four-byte sizes.
    EXPECT_EQ(chunks[0].data[8], depth);
    EXPECT_EQ(chunks[1].data.size(), palette.size() * 3);
    const auto rows = Unzlib(chunks[2].data);
    ASSERT_TRUE(rows.has_value());
    // Rounded up to whole bytes: 2, 3, 6 and 11 for depths 1, 2, 4 and 8.
    const size_t row_bytes = (11 * depth + 7) / 8;
    ASSERT_EQ(rows->size(), 2 * (1 + row_bytes)) << depth;
    for (int y = 0; y < 2; ++y) {
      const uint8_t* row = rows->data() + y * (1 + row_bytes);
      EXPECT_EQ(row[0], 0);
      for (int x = 0; x < 11; ++x) {
        const int bit = x * depth;
        // Undoes the packing: at depth 2, pixel 5 starts at bit 10, so it lies in the row's second
        // byte, shifted down by 8 - 2 - 2 = 4 and masked with 3.
        const int got = (row[1 + bit / 8] >> (8 - depth - bit % 8)) & (colours - 1);
        EXPECT_EQ(got, value(x, y)) << "depth " << depth << " at " << x << ", " << y;
      }
    }
  }
}

TEST(Png, WritesTextChunksBeforeThePixelsAndRefusesAnIndexPastThePalette) {
  const std::vector<uint32_t> palette = {0, 0xFFFFFF, 0xFF0000};
  IndexedPicture picture;
  picture.width = 2;
  picture.height = 2;
  picture.palette = palette;
  picture.bit_depth = 2;
  picture.texts = {{"Title", "DISK"}, {"Description", "Small disk"}};
  int rows_asked = 0;
  const std::vector<uint8_t> png = EncodeIndexedPng(picture, [&](int /*y*/, uint8_t* row) {
    ++rows_asked;
    row[0] = 1;
    row[1] = 2;
  });
  // Once for each row: a source may be costly or keep state.
  EXPECT_EQ(rows_asked, 2);
  const std::vector<Chunk> chunks = Chunks(png);
  std::vector<std::string> types;
  for (const Chunk& c : chunks) types.push_back(c.type);
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "tEXt", "tEXt", "IDAT", "IEND"}));
  // The length is given because the text holds a zero byte, at which a plain literal would end: 5
  // + 1 + 4 = 10.
  const std::string title("Title\0DISK", 10);
  const std::string description("Description\0Small disk", 22);
  EXPECT_EQ(std::string(chunks[2].data.begin(), chunks[2].data.end()), title);
  EXPECT_EQ(std::string(chunks[3].data.begin(), chunks[3].data.end()), description);
  // The same picture, the same bytes.
  EXPECT_EQ(EncodeIndexedPng(picture, [](int, uint8_t* row) { row[0] = 1, row[1] = 2; }), png);

  // Index 3 fits in two bits but not in a palette of three. It stands only in the last row, so all
  // rows have to be checked.
  EXPECT_TRUE(EncodeIndexedPng(picture, [](int y, uint8_t* row) {
                row[0] = 0;
                row[1] = y == 1 ? 3 : 0;  // 3 of 3 colours
              }).empty());
  picture.bit_depth = 1;  // three colours do not fit one bit
  EXPECT_TRUE(EncodeIndexedPng(picture, [](int, uint8_t* row) { row[0] = row[1] = 0; }).empty());
  // Three bits would hold the three colours, but PNG has no such depth for palette indexes.
  picture.bit_depth = 3;
  EXPECT_TRUE(EncodeIndexedPng(picture, [](int, uint8_t* row) { row[0] = row[1] = 0; }).empty());
  // Keywords PNG does not allow.
  picture.bit_depth = 2;
  // Good pixels at a good depth, so that only the keyword can cause a refusal below.
  const std::vector<uint8_t> pixels(4, 1);
  for (const std::string& keyword : std::vector<std::string>{"", " Title", "Title ", "Two  spaces",
                                                             "Tab\there", std::string(80, 'K')}) {
    picture.texts = {{keyword, "DISK"}};
    EXPECT_TRUE(EncodeIndexedPng(picture, pixels).empty()) << "keyword \"" << keyword << "\"";
  }
  // The longest keyword allowed, one character below the last one refused.
  picture.texts = {{std::string(79, 'K'), "DISK"}};
  EXPECT_FALSE(EncodeIndexedPng(picture, pixels).empty());
}

class PngFile : public testing::TempDirTest {};

TEST_F(PngFile, ReplacesAFileWhole) {
  // Starts from a file that is no PNG, so the comparison below fails if the old bytes stay.
  WriteBytes("shot.png", {1, 2, 3});
  Screen screen;
  screen.SetGraphicsMode(8, 8, {0, 0xFFFFFF});
  screen.Set(3, 3, 1);
  EXPECT_EQ(WritePng("shot.png", screen).error(), kDosOk);
  // Compares with a second encoding, which works because the same picture gives the same bytes.
  EXPECT_EQ(ReadBytes("shot.png"), EncodeScreenPng(screen));
  EXPECT_EQ(Listing(), std::vector<std::string>{"shot.png"});  // nothing left beside it
}

TEST_F(PngFile, ReportsWhatItCannotWrite) {
  Screen text;
  // A new Screen is in text mode and encodes to nothing, so WritePng fails before it begins a
  // file.
  EXPECT_EQ(WritePng("text.png", text).error(), kPngInvalidData);
  const std::vector<uint8_t> pixels = {5};
  EXPECT_EQ(WritePng("bad.png", 1, 1, pixels, std::vector<uint32_t>{0}).error(), kPngInvalidData);
  Screen screen;
  screen.SetGraphicsMode(2, 2, {});
  // This screen does encode, so here the failure comes from the missing directory.
  EXPECT_NE(WritePng("no/such/dir/shot.png", screen).error(), kDosOk);
  // None of the three failures may leave a file behind, finished or not.
  EXPECT_TRUE(Listing().empty());
}

}  // namespace
}  // namespace px
