/*
 * Checks the PNG reader against files built in memory sample by sample, so that pixels, texts and
 * error lines can be worked out from the test itself. Most tests call DecodePng directly; the last
 * goes through ReadPngFile in a temporary directory. Accepted pictures of any layout are brought
 * to one form by Argb before they are compared. Refused files are mostly small changes to a good
 * one, each aimed at one check of the reader.
 */
#include "platform/codecs/png_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/png_builder.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using namespace px::testing;

// The max_side given to the reader; the refusal cases include a picture of 1601 pixels, one past
// it.
constexpr int kSide = 1600;

// Every pixel of the picture as 0xAARRGGBB, row by row.
std::vector<uint32_t> Argb(const RgbaPicture& picture) {
  std::vector<uint32_t> out;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      out.push_back(uint32_t{picture.AlphaAt(x, y)} << 24 | picture.At(x, y));
    }
  }
  return out;
}

// The same 9 x 9 RGB picture, plain and interlaced: every Adam7 pass has
// pixels in it.
uint16_t Rgb9(int x, int y, int ch) {
  // The mask keeps samples in 8 bits: the largest sum, at (8, 8) in channel 2, is 448 and becomes
  // 192.
  return static_cast<uint16_t>((x * 29 + y * 7 + ch * 80) & 0xFF);
}

TEST(PngReader, ReadsEveryColourTypeDepthAndInterlacingAsRgba) {
  struct Case {
    const char* what;
    PngBytes png;
    int width, height;
    std::vector<uint32_t> argb;
  };
  const PngBytes plain_rgb = SimplePng(9, 9, 8, 2, false, Rgb9);
  // The interlaced case below is compared with this decoding, so the end of the test checks one
  // pixel of it against Rgb9 itself: (4, 2) has samples 130, 210 and 34.
  const RgbaPicture expected = DecodePng(plain_rgb, kSide).picture;
  ASSERT_EQ(expected.width, 9);
  // Some cases sit on an edge. The 11 one-bit pixels leave five bits of their second byte unused.
  // The tRNS chunk has two alphas for three colours, so the third stays opaque. The 5 x 3
  // interlaced picture has no pixels in the third Adam7 pass, which starts at row 4.
  const Case cases[] = {
      {"RGB 8",
       SimplePng(3, 1, 8, 2, false,
                 [](int x, int, int ch) { return static_cast<uint16_t>(x == ch ? 0xAA : 0x55); }),
       3,
       1,
       {0xFFAA5555, 0xFF55AA55, 0xFF5555AA}},
      {"RGB 16, cut to 8 bits",
       SimplePng(2, 1, 16, 2, false,
                 [](int x, int, int) { return static_cast<uint16_t>(x == 0 ? 0xAAAA : 0x5555); }),
       2,
       1,
       {0xFFAAAAAA, 0xFF555555}},
      {"gray 1, a row ending inside a byte",
       SimplePng(11, 1, 1, 0, false,
                 [](int x, int, int) { return static_cast<uint16_t>(x % 3 == 0); }),
       11,
       1,
       {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF,
        0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF000000}},
      {"gray 2",
       SimplePng(4, 1, 2, 0, false, [](int x, int, int) { return static_cast<uint16_t>(x); }),
       4,
       1,
       {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
      {"gray and alpha 8",
       SimplePng(2, 1, 8, 4, false,
                 [](int x, int, int ch) {
                   // Channel 0 is the gray and channel 1 the alpha. The fully transparent pixel
                   // must keep its gray of 0x80, so colours are not multiplied by alpha.
                   return static_cast<uint16_t>(ch == 0 ? 0x80 : (x == 0 ? 0 : 0xFF));
                 }),
       2,
       1,
       {0x00808080, 0xFF808080}},
      {"RGBA 16",
       SimplePng(1, 1, 16, 6, false,
                 [](int, int, int ch) { return static_cast<uint16_t>(ch == 3 ? 0x7F00 : 0xFFFF); }),
       1,
       1,
       {0x7FFFFFFF}},
      {"palette 4 with tRNS",
       SimplePng(3, 1, 4, 3, false, [](int x, int, int) { return static_cast<uint16_t>(x); },
                 {PngPalette({0x000000, 0xFF0000, 0x00FF00}), PngChunk("tRNS", {255, 0})}),
       3,
       1,
       {0xFF000000, 0x00FF0000, 0xFF00FF00}},
      {"palette 2, interlaced",
       SimplePng(5, 3, 2, 3, true,
                 [](int x, int y, int) { return static_cast<uint16_t>((x + y) % 3); },
                 {PngPalette({0x111111, 0x222222, 0x333333})}),
       5,
       3,
       {0xFF111111, 0xFF222222, 0xFF333333, 0xFF111111, 0xFF222222, 0xFF222222, 0xFF333333,
        0xFF111111, 0xFF222222, 0xFF333333, 0xFF333333, 0xFF111111, 0xFF222222, 0xFF333333,
        0xFF111111}},
      {"RGB 8, interlaced", SimplePng(9, 9, 8, 2, true, Rgb9), 9, 9, Argb(expected)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PngReadResult read = DecodePng(c.png, kSide);
    ASSERT_EQ(read.error, std::nullopt);
    EXPECT_EQ(read.picture.width, c.width);
    EXPECT_EQ(read.picture.height, c.height);
    EXPECT_EQ(Argb(read.picture), c.argb);
  }
  // The plain picture itself, checked against its samples.
  EXPECT_EQ(expected.At(4, 2),
            uint32_t{Rgb9(4, 2, 0)} << 16 | uint32_t{Rgb9(4, 2, 1)} << 8 | Rgb9(4, 2, 2));
}

TEST(PngReader, ReadsTextChunksBeforeAndAfterThePixels) {
  // The second text comes after the pixels, so it is found only because the decoder reads on to
  // the end of the file before it collects the texts.
  const PngBytes png =
      PngFile({PngIhdr(1, 1, 8, 0), PngTextChunk("Title", "DISK"),
               PngIdat(PngScanlines(1, 1, 8, 0, false, [](int, int, int) { return uint16_t{0}; })),
               PngTextChunk("Description", "Small disk")});
  const PngReadResult read = DecodePng(png, kSide);
  ASSERT_EQ(read.error, std::nullopt);
  ASSERT_EQ(read.picture.texts.size(), 2u);
  EXPECT_EQ(read.picture.texts[0].keyword, "Title");
  EXPECT_EQ(read.picture.texts[0].text, "DISK");
  EXPECT_EQ(read.picture.texts[1].keyword, "Description");
  EXPECT_EQ(read.picture.texts[1].text, "Small disk");
}

TEST(PngReader, RefusesBrokenAndHugeFilesWithTheReason) {
  const auto black = [](int, int, int) { return uint16_t{0}; };
  const PngBytes good = SimplePng(4, 4, 8, 2, false, black);
  PngBytes cut = good;
  // The last 20 bytes are the 12 of IEND, the 4 of IDAT's CRC and 4 of its data.
  cut.resize(cut.size() - 20);  // into the IDAT chunk
  PngBytes bad_idat_crc = good;
  // 12 is the size of the empty IEND chunk: length, type and CRC.
  bad_idat_crc[bad_idat_crc.size() - 12 - 1] ^= 0x01;  // the last byte of IDAT's CRC
  PngBytes bad_ihdr_crc = good;
  // Skips the signature, the chunk's length and type, and its 13 bytes of data.
  bad_ihdr_crc[8 + 8 + 13] ^= 0x80;  // the first byte of IHDR's CRC
  PngBytes not_png = good;
  not_png[1] = 'J';
  // A header that claims a huge picture over a few bytes of pixels.
  const PngBytes huge = PngFile({PngIhdr(100000, 100000, 8, 2), PngIdat({0, 0, 0, 0})});
  const PngBytes wide = PngFile({PngIhdr(1601, 1, 1, 0), PngIdat({0, 0})});
  // libpng refuses these sides while it reads the header, before the reader compares them with
  // max_side. The wording is libpng's, so the case below expects only that there is an error.
  const PngBytes past_libpng = PngFile({PngIhdr(0x7FFFFFFF, 0x7FFFFFFF, 8, 6), PngIdat({0})});
  // Two-bit samples can hold 0 to 3 but the palette has two entries, so the 3 at x = 1 is a valid
  // sample and a bad index.
  const PngBytes index_past = SimplePng(
      3, 1, 2, 3, false, [](int x, int, int) { return static_cast<uint16_t>(x == 1 ? 3 : 0); },
      {PngPalette({0x000000, 0xFFFFFF})});
  const PngBytes no_palette = SimplePng(2, 1, 8, 3, false, black);
  // A text chunk whose length field claims 2 GB, over a few bytes.
  PngBytes huge_text = SimplePng(4, 4, 8, 2, false, black, {PngTextChunk("Title", "DISK")});
  // The text chunk follows the signature and the 25 bytes of IHDR: length, type, 13 of data and
  // CRC. Its first byte is the high byte of the length field.
  const size_t text_at = 8 + 25;
  huge_text[text_at] = 0x7F;
  PngBytes bad_text_crc = SimplePng(4, 4, 8, 2, false, black, {PngTextChunk("Title", "DISK")});
  // Past the length and type and the 10 data bytes ("Title", a zero, "DISK") lies the CRC. libpng
  // would by default only warn about it in a text chunk; the reader asks it to quit.
  bad_text_crc[text_at + 8 + 10] ^= 0x01;

  struct Case {
    const char* what;
    const PngBytes* png;
    std::string says;  // the error holds this
  };
  const PngBytes empty;
  const Case refused[] = {
      {"cut short", &cut, "the file is cut short"},
      {"empty", &empty, "the file is cut short"},
      {"wrong CRC of IDAT", &bad_idat_crc, "CRC"},
      {"wrong CRC of IHDR", &bad_ihdr_crc, "CRC"},
      {"no PNG signature", &not_png, "Not a PNG file"},
      {"huge", &huge, "100000 x 100000 pixels is larger than 1600 x 1600"},
      {"one pixel too wide", &wide, "1601 x 1 pixels is larger than 1600 x 1600"},
      {"past libpng's own limits", &past_libpng, ""},
      {"palette index past the palette", &index_past,
       "pixel (1, 0) is palette entry 3, past the palette of 2 colours"},
      {"palette type without PLTE", &no_palette, ""},
      {"a chunk that claims 2 GB", &huge_text, "too large"},
      {"wrong CRC of a text chunk", &bad_text_crc, "CRC"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    const PngReadResult read = DecodePng(*c.png, kSide);
    ASSERT_TRUE(read.error.has_value());
    EXPECT_NE(read.error->find(c.says), std::string::npos) << *read.error;
    // Holds even for faults found after the pixel buffer was allocated, because the picture is
    // handed over only when decoding has finished.
    EXPECT_TRUE(read.picture.rgba.empty());
  }
  // The unchanged file is accepted, so the refusals of its altered copies come from the
  // alterations.
  EXPECT_EQ(DecodePng(good, kSide).error, std::nullopt);
}

// The picture's scanlines and then extra zero bytes, compressed as one
// zlib stream and cut into IDAT chunks of at most chunk bytes.
PngBytes WithExtraData(int width, int height, bool interlaced, size_t extra, size_t chunk) {
  const auto grey = [](int x, int y, int) { return static_cast<uint16_t>((x + y) & 0xFF); };
  PngBytes raw = PngScanlines(width, height, 8, 0, interlaced, grey);
  // Added before compression, so the surplus lies inside a zlib stream that is itself valid, and
  // only its length is wrong.
  raw.resize(raw.size() + extra, 0);
  // compressBound gives the worst case; compress2 then sets size to the bytes really used, and the
  // buffer is cut to that.
  uLongf size = compressBound(raw.size());
  PngBytes packed(size);
  compress2(packed.data(), &size, raw.data(), raw.size(), 9);
  packed.resize(size);
  std::vector<PngBytes> chunks = {PngIhdr(width, height, 8, 0, interlaced)};
  for (size_t at = 0; at < packed.size(); at += chunk) {
    const size_t n = std::min(chunk, packed.size() - at);
    chunks.push_back(PngChunk("IDAT", PngBytes(packed.begin() + at, packed.begin() + at + n)));
  }
  return PngFile(chunks);
}

TEST(PngReader, RefusesImageDataThatGoesOnPastThePicture) {
  struct Case {
    const char* what;
    PngBytes png;
    bool refused;
  };
  // The 40 x 30 picture inflates to 30 rows of 41 bytes, filter byte included: 1230 are accepted
  // and 1231 refused. The 13 x 11 interlaced one takes 165 bytes, 143 pixels and 22 filter bytes
  // over its passes. Chunks of one byte check that inflating carries on from one IDAT to the next.
  const Case cases[] = {
      {"exact, in one chunk", WithExtraData(40, 30, false, 0, 1 << 20), false},
      {"exact, a byte a chunk", WithExtraData(40, 30, false, 0, 1), false},
      {"exact, interlaced", WithExtraData(13, 11, true, 0, 64), false},
      {"one byte more", WithExtraData(40, 30, false, 1, 1 << 20), true},
      {"one byte more, interlaced", WithExtraData(13, 11, true, 1, 64), true},
      // 64 MB of zeros behind a 4 x 4 picture, in chunks below libpng's limit.
      {"a bomb", WithExtraData(4, 4, false, size_t{64} << 20, 4096), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PngReadResult read = DecodePng(c.png, kSide);
    EXPECT_EQ(read.error,
              c.refused ? std::optional<std::string>("the image data goes on past the picture")
                        : std::nullopt);
  }
}

class PngReaderFile : public TempDirTest {};

TEST_F(PngReaderFile, ReadsAFileAsLibpngAsksAndNamesAMissingOne) {
  const PngBytes png = SimplePng(
      2, 2, 8, 0, false, [](int x, int y, int) { return static_cast<uint16_t>(x * 100 + y); });
  WriteBytes("gray.png", png);
  const PngReadResult read = ReadPngFile("gray.png", kSide);
  ASSERT_EQ(read.error, std::nullopt);
  EXPECT_EQ(Argb(read.picture), Argb(DecodePng(png, kSide).picture));
  // The sample at (1, 1) is 100 + 1 = 101, or 0x65, repeated in red, green and blue.
  EXPECT_EQ(read.picture.At(1, 1), 0x656565u);
  PngBytes cut = png;
  // The signature and the IHDR chunk take 33 bytes, so the file ends inside IHDR's CRC.
  cut.resize(30);
  WriteBytes("cut.png", cut);
  EXPECT_EQ(ReadPngFile("cut.png", kSide).error, "the file is cut short");
  EXPECT_EQ(ReadPngFile("none.png", kSide).error, "no such file");
}

}  // namespace
}  // namespace px
