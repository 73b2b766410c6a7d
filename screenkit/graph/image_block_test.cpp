/*
 * Checks the image block functions against fixed bytes and against each other. Each fixture pairs
 * an image with its hand-written block, and encoding and decoding are compared with it separately,
 * so a mistake shared by both directions still shows. Two tests take a fixture by index, which
 * ties them to the order of the list. The others cover dropped colour bits, sizes and round trips.
 */
#include "screenkit/graph/image_block.h"

#include <gtest/gtest.h>

#include <vector>

namespace px {
namespace {

// image and block describe the same picture, so each serves as input in one direction and as the
// expected result in the other.
struct Fixture {
  const char* name;
  PixelLayout layout;
  ImagePixels image;
  std::vector<uint8_t> block;
};

// Hand-built blocks, one per layout, with every field spelt out.
std::vector<Fixture> Fixtures() {
  // New copies on each call, so a test may alter its own. Index 0 has to stay Planes4 and index 1
  // Mono1 for the tests that count bytes in them.
  return {
      {"Planes4",
       PixelLayout::kPlanes4,
       {10, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 14, 13, 12, 11, 10, 9, 8, 0, 15}},
       {
           0x09, 0x00,  // width - 1 = 9
           0x01, 0x00,  // height - 1 = 1
           // row 0, colours 0 1 2 3 4 5 6 7 | 8 9: two bytes a strip
           0x00, 0xC0,  // plane 3: colours 8 and 9
           0x0F, 0x00,  // plane 2: colours 4 to 7
           0x33, 0x00,  // plane 1: colours 2, 3, 6, 7
           0x55, 0x40,  // plane 0: the odd colours 1 3 5 7 | 9
           // row 1, colours 15 14 13 12 11 10 9 8 | 0 15
           0xFF, 0x40,  // plane 3
           0xF0, 0x40,  // plane 2
           0xCC, 0x40,  // plane 1
           0xAA, 0x40,  // plane 0
           0x00, 0x00,  // reserved word
       }},
      {"Mono1",
       PixelLayout::kMono1,
       {12, 3, {1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1,  //
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1}},
       {
           0x0B, 0x00,  // width - 1 = 11
           0x02, 0x00,  // height - 1 = 2
           0xAA, 0xF0,  // row 0: 10101010 1111 + 4 padding bits
           0x00, 0x00,  // row 1
           0x01, 0x90,  // row 2: 00000001 1001
           0x00, 0x00,  // reserved word
       }},
      {"Packed2",
       PixelLayout::kPacked2,
       {9, 1, {3, 1, 2, 0, 1, 2, 3, 0, 2}},
       {
           0x08, 0x00,  // width - 1 = 8
           0x00, 0x00,  // height - 1 = 0
           0xD8,        // pixels 0-3: 11 01 10 00
           0x6C,        // pixels 4-7: 01 10 11 00
           0x80,        // pixel 8: 10, then padding
           0x00,        // padding: rows are ceil(W / 8) * 2 bytes
           0x00, 0x00,  // reserved word
       }},
      {"Planes2",
       PixelLayout::kPlanes2,
       {3, 1, {3, 2, 1}},
       {
           0x02, 0x00,  // width - 1 = 2
           0x00, 0x00,  // height - 1 = 0
           0xC0,        // high plane (colour bit 1): pixels 0, 1
           0xA0,        // low plane (colour bit 0): pixels 0, 2
           0x00, 0x00,  // reserved word
       }},
  };
}

TEST(ImageBlock, EncodesTheFixtures) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.name);
    // Comparing whole vectors covers the header, padding and reserved word too.
    EXPECT_EQ(EncodeImageBlock(f.layout, f.image), f.block);
  }
}

TEST(ImageBlock, DecodesTheFixtures) {
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.name);
    const auto image = DecodeImageBlock(f.layout, f.block);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, f.image.width);
    EXPECT_EQ(image->height, f.image.height);
    EXPECT_EQ(image->pixels, f.image.pixels);
  }
}

TEST(ImageBlock, DecodingIgnoresPaddingBitsAndTheReservedWord) {
  Fixture mono = Fixtures()[1];
  // Rows start at offset 4 and take 2 bytes each for 12 pixels, so row 0 ends at byte 5 and row 2
  // at byte 9; the low four bits there lie past the last pixel. The reserved word follows at 10.
  mono.block[5] |= 0x0F;  // padding bits of row 0
  mono.block[9] |= 0x0F;  // padding bits of row 2
  mono.block[10] = 0xAB;  // reserved word
  mono.block[11] = 0xCD;
  const auto image = DecodeImageBlock(mono.layout, mono.block);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->pixels, mono.image.pixels);
}

TEST(ImageBlock, ShortBlocksAreRefused) {
  const Fixture planes = Fixtures()[0];
  std::vector<uint8_t> bytes = planes.block;
  // The block is 4 + 2 * 8 + 2 = 22 bytes, of which the decoder needs 20; the next step leaves 19.
  bytes.resize(bytes.size() - 2);  // without the reserved word: still whole
  EXPECT_TRUE(DecodeImageBlock(planes.layout, bytes).has_value());
  bytes.pop_back();  // one row byte missing
  EXPECT_FALSE(DecodeImageBlock(planes.layout, bytes).has_value());
  bytes.resize(3);  // not even a header
  EXPECT_FALSE(DecodeImageBlock(planes.layout, bytes).has_value());
}

TEST(ImageBlock, EncodingDropsColourBitsTheLayoutCannotHold) {
  // 0x13 ends in the bits 0011 and 0xFE in 1110, so four bits give 3 and 14, two bits 3 and 2, and
  // one bit 1 and 0.
  const ImagePixels wide{2, 1, {0x13, 0xFE}};
  EXPECT_EQ(DecodeImageBlock(PixelLayout::kPlanes4, EncodeImageBlock(PixelLayout::kPlanes4, wide))
                ->pixels,
            (std::vector<uint8_t>{3, 14}));
  EXPECT_EQ(
      DecodeImageBlock(PixelLayout::kMono1, EncodeImageBlock(PixelLayout::kMono1, wide))->pixels,
      (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(DecodeImageBlock(PixelLayout::kPacked2, EncodeImageBlock(PixelLayout::kPacked2, wide))
                ->pixels,
            (std::vector<uint8_t>{3, 2}));
}

struct SizeCase {
  PixelLayout layout;
  int width, height;
  // Written below as 6, for header and trailer, plus the rows.
  size_t bytes;
};

TEST(ImageBlock, SizesFollowTheLayout) {
  // 51 pixels need 7 bytes a strip, so the first case is 6 + 7 * 4 * 50 = 1406. Widths 8 and 9 sit
  // on either side of the step to another strip byte.
  const SizeCase cases[] = {
      {PixelLayout::kPlanes4, 51, 50, 1406},  // an ICN of a 50 x 49 icon
      {PixelLayout::kPlanes4, 1, 1, 6 + 4},
      {PixelLayout::kPlanes4, 8, 1, 6 + 4},
      {PixelLayout::kPlanes4, 9, 1, 6 + 8},
      {PixelLayout::kPlanes4, 640, 480, 6 + 80 * 4 * 480},
      {PixelLayout::kPlanes2, 640, 350, 6 + 80 * 2 * 350},
      {PixelLayout::kPacked2, 5, 1, 6 + 2},
      {PixelLayout::kPacked2, 320, 200, 6 + 40 * 2 * 200},
      {PixelLayout::kMono1, 720, 348, 6 + 90 * 348},
      {PixelLayout::kMono1, 17, 3, 6 + 3 * 3},
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(ImageBlockSize(c.layout, c.width, c.height), c.bytes)
        << static_cast<int>(c.layout) << " " << c.width << "x" << c.height;
  }
}

TEST(ImageBlock, RoundTripsEveryWidthInEveryLayout) {
  const struct {
    PixelLayout layout;
    int colours;
  } layouts[] = {{PixelLayout::kPlanes4, 16},
                 {PixelLayout::kPlanes2, 4},
                 {PixelLayout::kPacked2, 4},
                 {PixelLayout::kMono1, 2}};
  for (const auto& l : layouts) {
    // Covers each remainder of width by 8, with up to three full strip bytes ahead of a partial
    // one.
    for (int width = 1; width <= 25; ++width) {
      ImagePixels image{width, 3, {}};
      // The remainder keeps each colour within the layout, so no bits are dropped and the result
      // must be equal. Adding i / 5 shifts the pattern so it does not just repeat every few
      // pixels.
      for (int i = 0; i < width * 3; ++i) image.pixels.push_back((i * 7 + i / 5) % l.colours);
      const std::vector<uint8_t> block = EncodeImageBlock(l.layout, image);
      ASSERT_EQ(block.size(), ImageBlockSize(l.layout, width, 3));
      const auto back = DecodeImageBlock(l.layout, block);
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(back->pixels, image.pixels) << static_cast<int>(l.layout) << " width " << width;
    }
  }
}

}  // namespace
}  // namespace px
