/*
 * Checks both file forms against bytes laid out by hand. IcsFixture supplies a valid ICS file,
 * which the tests pass through unchanged or spoil in one place to provoke a given failure. The
 * remaining tests fix the ICN header's offsets, the leftovers a text field keeps, and the range of
 * sizes DecodeIcs accepts.
 */
#include "iconfile/icon_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

// A 30 x 25 icon "Small disk" whose description field carries leftovers of
// a longer text after its length.
std::vector<uint8_t> IcsFixture() {
  std::vector<uint8_t> bytes(kIcsFileSize, 0);
  bytes[0] = 30;  // width, int16 LE
  bytes[1] = 0;
  bytes[2] = 25;  // height
  bytes[3] = 0;
  const char text[] = "Small diskXYZ";  // length byte says 10: "XYZ" is leftover
  bytes[4] = 10;
  // Thirteen characters without the closing zero, at offsets 5 to 17; the length byte covers only
  // the first ten.
  std::copy(text, text + 13, bytes.begin() + 5);
  bytes[30 + CellIndex(1, 1)] = 15;
  bytes[30 + CellIndex(2, 1)] = 4;  // column 2 starts 50 bytes later
  // Cell (50, 50) has index 49 * 50 + 49 = 2499, so this is the file's last byte, 2529.
  bytes[30 + CellIndex(50, 50)] = 9;
  return bytes;
}

using IconFilesTest = px::testing::TempDirTest;

TEST_F(IconFilesTest, IcsRoundTripKeepsEveryByte) {
  const auto fixture = IcsFixture();
  WriteBytes("icon1.ics", fixture);
  IconRecord record;
  // The file was written as "icon1.ics": opening it must match names whatever their case.
  ASSERT_EQ(ReadIcsFile("ICON1.ICS", &record).error(), kDosOk);
  EXPECT_EQ(record.icon.width(), 30);
  EXPECT_EQ(record.icon.height(), 25);
  EXPECT_EQ(record.description.text(), "Small disk");
  const CellArray& cells = record.icon.cells();
  EXPECT_EQ(cells[CellIndex(1, 1)], 15);
  // Plain indexes are used here because the fixture is built with CellIndex, and a mistake in that
  // function would otherwise cancel out.
  EXPECT_EQ(cells[50], 4);
  EXPECT_EQ(cells[2499], 9);

  ASSERT_EQ(WriteIcsFile("copy.ics", record).error(), kDosOk);
  // Comparing whole files also catches the loss of the leftover "XYZ", which text() does not show.
  EXPECT_EQ(ReadBytes("copy.ics"), fixture);
}

TEST_F(IconFilesTest, ReadFailuresNameTheirPlace) {
  IconRecord record;
  // Cells of colour 7 set this record apart from a default one, so a failed read that merely reset
  // it would be noticed.
  record.icon.Fill(7);
  const IconRecord before = record;
  DosResult missing = ReadIcsFile("none.ics", &record);
  EXPECT_EQ(missing.error(), kDosFileNotFound);
  EXPECT_EQ(missing.place(), "open none.ics");

  auto shorter = IcsFixture();
  // One byte less than a whole ICS file.
  shorter.resize(2529);
  WriteBytes("short.ics", shorter);
  DosResult cut = ReadIcsFile("short.ics", &record);
  EXPECT_EQ(cut.error(), kDosShortRead);
  EXPECT_EQ(cut.place(), "read short.ics");
  EXPECT_EQ(record, before) << "a failed read leaves the record alone";

  auto wide = IcsFixture();
  // Only the low byte changes; the high byte is 0, so the width reads as 51, one above the limit.
  wide[0] = 51;
  WriteBytes("wide.ics", wide);
  std::string fault;
  DosResult invalid = ReadIcsFile("wide.ics", &record, &fault);
  EXPECT_EQ(invalid.error(), kDosFormatInvalid);
  EXPECT_EQ(invalid.place(), "read wide.ics");
  EXPECT_EQ(fault, "width 51 x height 25 is outside 2 to 50");
  EXPECT_EQ(record, before) << "a size the grid cannot show leaves the record alone";

  // Mode 0444 refuses writing to an ordinary user, so an open that also asked for write access
  // would fail.
  WriteBytes("ro.ics", IcsFixture());
  ::chmod("ro.ics", 0444);
  EXPECT_TRUE(ReadIcsFile("ro.ics", &record).ok()) << "opened for reading only";
}

TEST_F(IconFilesTest, IcnHeaderLayoutFieldByField) {
  IcnHeader header;
  header.width = 50;
  header.height = 49;
  header.name.set("ICON1.ICN");
  header.description.set("Small disk");
  // 1406 is 5 * 256 + 126, so its two low bytes differ and a wrong byte order would show.
  header.image_size = 1406;
  const auto bytes = header.Serialize();
  EXPECT_EQ(bytes[0], 50);  // width
  EXPECT_EQ(bytes[2], 49);  // height
  EXPECT_EQ(bytes[4], 9);   // name length
  EXPECT_EQ(bytes[5], 'I');
  // The nine characters start at offset 5, so the last is at 5 + 9 - 1 = 13.
  EXPECT_EQ(bytes[13], 'N');  // last of ICON1.ICN
  EXPECT_EQ(bytes[17], 10);   // description length
  EXPECT_EQ(bytes[18], 'S');
  EXPECT_EQ(bytes[43], 1406 & 0xFF);  // image size, uint32 LE
  EXPECT_EQ(bytes[44], 1406 >> 8);
  EXPECT_EQ(bytes[45], 0);
  EXPECT_EQ(bytes[46], 0);
  // IcnHeader has no equality operator, so the round trip is compared as bytes.
  EXPECT_EQ(IcnHeader::Parse(bytes).Serialize(), bytes);

  std::vector<uint8_t> image(1406, 0xAB);
  ASSERT_EQ(WriteIcnFile("ICON1.ICN", header, image).error(), kDosOk);
  auto file = ReadBytes("ICON1.ICN");
  ASSERT_EQ(file.size(), 47u + 1406u);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.begin()));
  EXPECT_EQ(file.back(), 0xAB);
}

TEST(TextField, SetKeepsTheBytesAfterTheText) {
  TextField<kDescriptionCapacity> field;
  field.set("A much longer description");
  field.set("Short");
  EXPECT_EQ(field.text(), "Short");
  EXPECT_EQ(field.bytes[0], 5);
  // "Short" takes bytes 1 to 5, so byte 6 still holds the sixth character of the first text.
  EXPECT_EQ(field.bytes[6], 'h') << "leftover of \"A much\"";
  field.set(std::string(40, 'x'));
  EXPECT_EQ(field.text().size(), 25u);
  field.bytes[0] = 200;  // a corrupt length reads as the capacity
  EXPECT_EQ(field.text().size(), 25u);
}

TEST(DecodeIcs, OnlySizesTwoToFifty) {
  for (auto [w, h, ok] : {std::tuple{2, 2, true},
                          {50, 50, true},
                          {1, 20, false},
                          {20, 51, false},
                          {0, 0, false},
                          {-3, 10, false},
                          {30, 25, true}}) {
    std::array<uint8_t, kIcsFileSize> bytes{};
    bytes[0] = static_cast<uint8_t>(w);  // int16 LE
    // The shift keeps the sign: -3 gives the bytes FD FF, which DecodeIcs must read back as
    // negative.
    bytes[1] = static_cast<uint8_t>(w >> 8);
    bytes[2] = static_cast<uint8_t>(h);
    bytes[3] = static_cast<uint8_t>(h >> 8);
    const std::optional<IconRecord> record = DecodeIcs(bytes);
    EXPECT_EQ(record.has_value(), ok) << w << "x" << h;
    if (record) {
      // An accepted size must come back unclamped and in the same bytes.
      EXPECT_EQ(EncodeIcs(*record), bytes) << w << "x" << h;
    }
  }
}

}  // namespace
}  // namespace px
