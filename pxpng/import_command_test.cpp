/*
 * Checks IconFromPicture and IconNameFor on pictures built in memory, with no file read or
 * written. Picture makes RGBA pixels from a function, Enlarged draws a known cell pattern at a
 * given scale, and Indexed turns either into a palette picture. The tests convert these and
 * compare cells, scale, changed-pixel count and the exact error text, so rewording a message in
 * the converter breaks them.
 */
#include "pxpng/import_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace px {
namespace {

// The position is the colour number: Enlarged turns Pattern's numbers into RGB through this table,
// and the tests expect the same numbers back from the icon's cells.
constexpr uint32_t kEga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// width x height pixels, each 0xAARRGGBB from argb(x, y).
RgbaPicture Picture(int width, int height, const std::function<uint32_t(int, int)>& argb) {
  RgbaPicture picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t v = argb(x, y);
      // The bytes go in as R, G, B, A although the value is ARGB: 0x80FFFFFF is stored as FF FF FF
      // 80.
      picture.rgba.insert(picture.rgba.end(),
                          {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                           static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 24)});
    }
  }
  return picture;
}

// The palette twin of an RGBA picture: each ARGB value an entry, in order of
// first use, and every pixel its index.
RgbaPicture Indexed(const RgbaPicture& rgba) {
  RgbaPicture picture;
  picture.width = rgba.width;
  picture.height = rgba.height;
  for (size_t at = 0; at < rgba.rgba.size(); at += 4) {
    // Undoes the byte order of Picture, so palette entries are ARGB again with their alpha kept.
    const uint32_t argb = (uint32_t{rgba.rgba[at + 3]} << 24) | (uint32_t{rgba.rgba[at]} << 16) |
                          (uint32_t{rgba.rgba[at + 1]} << 8) | rgba.rgba[at + 2];
    auto entry = std::find(picture.palette.begin(), picture.palette.end(), argb);
    // Inserting at the end returns the new entry's position, so the index below is right for a
    // found and a new colour alike.
    if (entry == picture.palette.end()) entry = picture.palette.insert(entry, argb);
    // An index is one byte, so a picture may have at most 256 distinct values; Enlarged gives no
    // more than 16.
    picture.indexes.push_back(static_cast<uint8_t>(entry - picture.palette.begin()));
  }
  return picture;
}

// A pattern in which no two neighbouring cells share a colour.
uint8_t Pattern(int c, int r) { return static_cast<uint8_t>((c * 7 + r * 3) % 16); }

// The pattern's cells of w x h enlarged by k, opaque.
RgbaPicture Enlarged(int w, int h, int k) {
  // Cells count from 1: with k = 4, pixels 0 to 3 belong to column 1 and pixel 4 starts column 2.
  return Picture(w * k, h * k,
                 [k](int x, int y) { return 0xFF000000 | kEga[Pattern(x / k + 1, y / k + 1)]; });
}

// The search can only end at k because neighbouring cells of the pattern differ: a block larger
// than k would take in two colours.
TEST(IconFromPicture, UndoesTheEnlargementGivenOrFoundAndKeepsTheCells) {
  struct Case {
    int w, h, k;
    int scale;  // given; 0 finds it
  };
  // The sizes include both ends of the allowed range, 2 and 50 cells, and enlargements from 1 to
  // 32, the largest picture being 1600 x 1568 pixels.
  const Case cases[] = {{2, 2, 1, 0}, {3, 2, 1, 1},    {50, 50, 1, 0},  {7, 3, 4, 0},
                        {7, 3, 4, 4}, {50, 49, 32, 0}, {2, 50, 32, 32}, {9, 9, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " by " + std::to_string(c.k));
    const ImportedIcon icon = IconFromPicture(Enlarged(c.w, c.h, c.k), c.scale, false);
    ASSERT_EQ(icon.error, std::nullopt);
    EXPECT_EQ(icon.scale, c.k);
    EXPECT_EQ(icon.record.icon.width(), c.w);
    EXPECT_EQ(icon.record.icon.height(), c.h);
    EXPECT_EQ(icon.changed, 0u);
    for (int col = 1; col <= kGridCells; ++col) {
      for (int row = 1; row <= kGridCells; ++row) {
        // The loops cover the whole grid, not just the icon, so cells outside its width and height
        // are checked to be 0.
        const uint8_t want = col <= c.w && row <= c.h ? Pattern(col, row) : 0;
        ASSERT_EQ(icon.record.icon.cell(col, row), want) << col << ", " << row;
      }
    }
  }
  // One colour everywhere: the largest enlargement that still leaves 2 x 2.
  const ImportedIcon flat =
      IconFromPicture(Picture(12, 8, [](int, int) { return 0xFF0000AA; }), 0, false);
  EXPECT_EQ(flat.error, std::nullopt);
  // 12 x 8 divides evenly by 1, 2 and 4; 4 leaves 3 x 2 cells, still at least 2 each way.
  EXPECT_EQ(flat.scale, 4);
  EXPECT_EQ(flat.record.icon.width(), 3);
  EXPECT_EQ(flat.record.icon.height(), 2);
  EXPECT_EQ(flat.record.icon.cell(3, 2), 1);
}

TEST(IconFromPicture, TakesColoursExactlyOrNearestAndAlphaBelowHalfAsColourZero) {
  const RgbaPicture picture = Picture(3, 2, [](int x, int y) -> uint32_t {
    const uint32_t row0[3] = {0x7FFFFFFF, 0x80FFFFFF, 0xFF55FF55};  // alpha 127, 128; colour 10
    const uint32_t row1[3] = {0xFF0000A0, 0xFFFE5656, 0x00123456};  // near 1, near 12; clear
    return y == 0 ? row0[x] : row1[x];
  });
  // Without nearest, the first pixel that matches no colour refuses the whole picture; the
  // transparent and half-transparent pixels of row 0 come earlier and pass.
  const ImportedIcon exact = IconFromPicture(picture, 1, false);
  EXPECT_EQ(exact.error,
            "pixel (0, 1) is #0000A0, none of the 16 colours (--nearest takes the nearest)");
  const ImportedIcon nearest = IconFromPicture(picture, 1, true);
  ASSERT_EQ(nearest.error, std::nullopt);
  // Only #0000A0 and #FE5656 count as changed. The two pixels with alpha below 128 become colour 0
  // without being counted, and 0x80FFFFFF is taken as plain white, 15.
  EXPECT_EQ(nearest.changed, 2u);
  const uint8_t want[2][3] = {{0, 15, 10}, {1, 12, 0}};
  for (int r = 1; r <= 2; ++r) {
    for (int c = 1; c <= 3; ++c)
      EXPECT_EQ(nearest.record.icon.cell(c, r), want[r - 1][c - 1]) << c << ", " << r;
  }
}

TEST(IconFromPicture, RefusesWhatIsNoIconWithTheReason) {
  struct Case {
    const char* what;
    RgbaPicture picture;
    int scale;
    std::string says;
  };
  // In the last case the true blocks are 3 wide, so the 2 x 2 block at pixels 2 and 3 straddles
  // two cells, and pixel (3, 0) is the first to differ. In the third, undoing the enlargement by 2
  // still leaves 51 cells across.
  const Case cases[] = {
      {"one pixel high", Enlarged(5, 1, 1), 0,
       "5 x 1 pixels is 5 x 1 cells; an icon has 2 to 50 each way"},
      {"51 wide", Enlarged(51, 2, 1), 0,
       "51 x 2 pixels is 51 x 2 cells; an icon has 2 to 50 each way"},
      {"too large even undone", Enlarged(51, 3, 2), 0,
       "102 x 6 pixels enlarged by 2 is 51 x 3 cells; an icon has 2 to 50 each way"},
      {"not a multiple", Enlarged(4, 4, 3), 5, "12 x 12 pixels is no enlargement by 5"},
      {"mixed blocks", Enlarged(4, 4, 3), 2,
       "pixel (3, 0) differs from its block of 2 x 2: no enlargement by 2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IconFromPicture(c.picture, c.scale, false).error, c.says) << c.what;
  }
}

// Both forms of one picture must give the same result, refusals included: three of the cases fail,
// and their messages must match down to the pixel named.
TEST(IconFromPicture, APalettePictureGivesWhatItsRgbaTwinGives) {
  const RgbaPicture mixed = Picture(3, 2, [](int x, int y) -> uint32_t {
    const uint32_t row0[3] = {0x7FFFFFFF, 0x80FFFFFF, 0xFF55FF55};  // alpha 127, 128; colour 10
    const uint32_t row1[3] = {0xFF0000A0, 0xFFFE5656, 0x00123456};  // near 1, near 12; clear
    return y == 0 ? row0[x] : row1[x];
  });
  struct Case {
    const char* what;
    RgbaPicture picture;
    int scale;
    bool nearest;
  };
  const Case cases[] = {
      {"exact, alpha, a colour of none", mixed, 1, false},
      {"the nearest colours", mixed, 1, true},
      {"enlargement found", Enlarged(7, 3, 4), 0, false},
      {"enlargement given", Enlarged(9, 9, 5), 5, false},
      {"mixed blocks", Enlarged(4, 4, 3), 2, false},
      {"too large", Enlarged(51, 3, 2), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RgbaPicture palette = Indexed(c.picture);
    // Makes sure the second conversion really gets a palette picture; otherwise the test would
    // compare RGBA with RGBA.
    ASSERT_TRUE(palette.indexed());
    const ImportedIcon want = IconFromPicture(c.picture, c.scale, c.nearest);
    const ImportedIcon got = IconFromPicture(palette, c.scale, c.nearest);
    EXPECT_EQ(got.error, want.error);
    EXPECT_EQ(got.scale, want.scale);
    EXPECT_EQ(got.changed, want.changed);
    EXPECT_EQ(got.record.icon, want.record.icon);
  }
}

TEST(IconNameFor, TakesThePngsNameWithoutDotsUpToEightCharacters) {
  // Letter case is kept, and the extension goes before the other dots: my.icon.png becomes
  // my.icon, then myicon.
  const std::pair<const char*, const char*> good[] = {
      {"disk.png", "disk"},         {"DISK.PNG", "DISK"}, {"my.icon.png", "myicon"},
      {"ABCDEFGH.png", "ABCDEFGH"}, {"name", "name"},     {"two word", "two word"}};
  for (const auto& [given, name] : good) {
    std::string reason;
    EXPECT_EQ(IconNameFor(given, &reason), name) << given;
    EXPECT_EQ(reason, "");
  }
  // Each refusal also says what a name may be.
  const std::string rule =
      "; a name is 1 to 8 characters, its dots removed, without \"/\" or control characters "
      "(--name=NAME gives one)";
  // The messages quote the name after its dots are removed, which is why ../up.png is reported as
  // "/up". A backslash counts as a path separator just as a slash does.
  const std::pair<const char*, const char*> bad[] = {
      {"ABCDEFGHI.png", "the name \"ABCDEFGHI\" is 9 characters long"},
      {"toolongname", "the name \"toolongname\" is 11 characters long"},
      {".png", "no name to give the icon"},
      {"a/b", "the name \"a/b\" is a path, not a file name in the output folder"},
      {"../up.png", "the name \"/up\" is a path, not a file name in the output folder"},
      {"a\\b", "the name \"a\\b\" is a path, not a file name in the output folder"},
      {"tab\t", "the name \"tab\t\" holds a character a file name cannot"},
  };
  for (const auto& [given, says] : bad) {
    std::string reason;
    EXPECT_EQ(IconNameFor(given, &reason), "") << given;
    EXPECT_EQ(reason, says + rule);
  }
}

}  // namespace
}  // namespace px
