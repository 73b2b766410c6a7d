// reglyph as a process: its standard output, exit codes and files, byte for
// byte, run with no display (the converter then ends without a key).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "converter/test_usage.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using Outcome = px::testing::ProcessOutcome;

Outcome RunReglyph(const std::vector<std::string>& args) {
  return px::testing::RunProgram("reglyph", args);
}

// A 2 x 2 icon "Corner" in colours 15, 1 (top row) and 8, 4 (bottom row);
// every hidden cell holds 9, which must never reach the image.
std::vector<uint8_t> CornerIcs() {
  // 30 header bytes and a fixed grid of 50 x 50 cells make 2530, whatever the icon's size. Cells
  // are stored column by column, so column c, row r is at 30 + 50 * (c - 1) + (r - 1); column 2,
  // row 2 is byte 81.
  std::vector<uint8_t> bytes(2530, 9);
  const uint8_t header[30] = {2,   0,                             // width 2
                              2,   0,                             // height 2
                              6,   'C', 'o', 'r', 'n', 'e', 'r',  // description, length 6
                              'x', 'y', 'z'};                     // leftovers after the length
  std::copy(std::begin(header), std::end(header), bytes.begin());
  bytes[30 + 0] = 15;  // column 1, row 1
  bytes[30 + 1] = 8;   // column 1, row 2
  bytes[30 + 50] = 1;  // column 2, row 1
  bytes[30 + 51] = 4;  // column 2, row 2
  return bytes;
}

// The ICN header of CORNER.ICN; the image size at offset 43.
std::vector<uint8_t> CornerIcnHeader(uint8_t image_size) {
  // Starting from zeros leaves the unused ends of both texts and the three high bytes of the image
  // size at 0, so the whole header can be compared.
  std::vector<uint8_t> bytes(47, 0);
  bytes[0] = 2;  // width
  bytes[2] = 2;  // height
  const char name[] = "CORNER.ICN";
  // Each text is a length byte and a fixed field: the name fills bytes 5 to 16, the description 18
  // to 42, and the image size follows at 43.
  bytes[4] = 10;  // name length, capacity 12
  // Copies 10 characters without the closing zero of the C string, since the length byte already
  // tells where the name ends.
  std::copy(name, name + 10, bytes.begin() + 5);
  const char description[] = "Corner";
  bytes[17] = 6;  // description length, capacity 25
  std::copy(description, description + 6, bytes.begin() + 18);
  bytes[43] = image_size;  // uint32 LE
  return bytes;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using ReglyphTest = testing::TempDirTest;

const std::string kUsage(testing::kReglyphUsage);

TEST_F(ReglyphTest, UsageWithNoArgumentOrNoMatch) {
  // No argument, a pattern without a match, and a valid option before a missing name all count as
  // nothing to convert: usage on standard output, exit code 1.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"*.ICS"}, {"--adapter=cga", "NONE.ICS"}}) {
    Outcome run = RunReglyph(args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, kUsage);
    EXPECT_EQ(run.err, "");
  }
  EXPECT_TRUE(Listing().empty());
}

TEST_F(ReglyphTest, VgaIcnFileByteForByte) {
  // The output keeps the lower-case base name, corner.ICN, while the name inside its header is in
  // upper case.
  WriteBytes("corner.ics", CornerIcs());
  Outcome run = RunReglyph({"corner.ics"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"corner.ICN", "corner.ics"}));
  // 3 x 3 pixels, each row four one-byte strips: colour bit 3, 2, 1, 0.
  const std::vector<uint8_t> image = {2,    0,    2,    0,     // width - 1, height - 1
                                      0x80, 0x80, 0x80, 0xC0,  // row 1: 15, 1, 0
                                      0x80, 0x40, 0x00, 0x00,  // row 2: 8, 4, 0
                                      0x00, 0x00, 0x00, 0x00,  // row 3: the blank bottom row
                                      0,    0};                // reserved word
  // The first pixel of a row is the top bit. In row 1 only 15 has colour bit 3, giving 0x80, but
  // 15 and 1 both have bit 0, giving 0xC0. A hidden 9 in the third pixel would add 0x20 to the
  // first and last strips. The size is 4 + 3 * 4 + 2 = 18.
  EXPECT_EQ(ReadBytes("corner.ICN"), Concat(CornerIcnHeader(18), image));
}

TEST_F(ReglyphTest, AdapterOptionMakesTheImageOfThatAdapter) {
  WriteBytes("CORNER.ICS", CornerIcs());
  Outcome run = RunReglyph({"--adapter=herc", "CORNER.ICS"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  // One strip a row, colour bit 0 only.
  const std::vector<uint8_t> image = {2,    0, 2, 0,  // width - 1, height - 1
                                      0xC0,           // row 1: 15, 1, 0
                                      0x00,           // row 2: 8, 4, 0
                                      0x00,           // row 3
                                      0,    0};       // reserved word
  // Only odd colours show here: 15 and 1 give 0xC0, while 8 and 4 give nothing. With one strip a
  // row the image takes 4 + 3 + 2 = 9 bytes.
  EXPECT_EQ(ReadBytes("CORNER.ICN"), Concat(CornerIcnHeader(9), image));
}

TEST_F(ReglyphTest, RefusedCommandLineGoesToStandardError) {
  WriteBytes("CORNER.ICS", CornerIcs());
  const std::pair<const char*, const char*> cases[] = {
      {"--adapter=svga", "reglyph: unknown adapter \"svga\""},
      {"--fast", "reglyph: unknown option \"--fast\""},
  };
  for (const auto& [option, says] : cases) {
    Outcome run = RunReglyph({option, "CORNER.ICS"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    // Only the start is compared, so more text may follow the message.
    EXPECT_TRUE(run.err.starts_with(says)) << run.err;
  }
  // CORNER.ICS is a valid input, so a missing output shows that a bad option stops the run before
  // any file is converted.
  EXPECT_FALSE(Exists("CORNER.ICN"));
}

TEST_F(ReglyphTest, EveryArgumentIsANameOrPatternOfItsOwn) {
  for (const char* name : {"A.ICS", "B.ICS", "C1.ICS", "C2.ICS"}) WriteBytes(name, CornerIcs());
  // The names are out of alphabetical order and the pattern is in lower case, although the files
  // it must match are in upper case.
  Outcome run = RunReglyph({"B.ICS", "A.ICS", "c?.ics"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  for (const char* name : {"A.ICN", "B.ICN", "C1.ICN", "C2.ICN"}) EXPECT_TRUE(Exists(name)) << name;
}

TEST_F(ReglyphTest, ArgumentsMatchingNothingAreNamedAndTheRestConverted) {
  for (const char* name : {"A.ICS", "B.ICS"}) WriteBytes(name, CornerIcs());
  using Names = std::vector<std::string>;
  struct Case {
    Names args;
    int exit_code;
    std::string err;
    std::string out;
    Names made;
  };
  // As long as one argument matches, the others are named on standard error and the exit code is 1
  // although files were made. If none matches, only the usage text appears, on standard output.
  // The second case reaches the same files through two patterns.
  const Case cases[] = {
      {{"A.ICS", "nothere.ICS"}, 1, "reglyph: nothere.ICS: no file matches\n", "", {"A.ICN"}},
      {{"*.ICS", "*.ics", "*.XYZ"}, 1, "reglyph: *.XYZ: no file matches\n", "", {"A.ICN", "B.ICN"}},
      {{"", "b.ics", "gone/*.ICS"},
       1,
       "reglyph: \"\": no file matches\nreglyph: gone/*.ICS: no such directory\n",
       "",
       {"B.ICN"}},
      {{"*.XYZ", "nothere.ICS"}, 1, "", kUsage, {}},
      {{""}, 1, "", kUsage, {}},
  };
  for (const Case& c : cases) {
    Outcome run = RunReglyph(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, c.out);
    Names made;
    for (const std::string& name : Listing()) {
      if (name.ends_with(".ICN")) made.push_back(name);
    }
    EXPECT_EQ(made, c.made) << c.err;
    // Takes away the outputs but keeps A.ICS and B.ICS, so the next case's list of made files is
    // its own.
    for (const std::string& name : made) std::filesystem::remove(name);
  }
}

TEST_F(ReglyphTest, RunTimeErrorStopAfterTheFilesBefore) {
  WriteBytes("A.ICS", CornerIcs());
  auto cut = CornerIcs();
  // One byte short of the 2530 that a whole file has.
  cut.resize(2529);
  WriteBytes("B.ICS", cut);
  WriteBytes("C.ICS", CornerIcs());
  Outcome run = RunReglyph({"*.ICS"});
  EXPECT_EQ(run.exit_code, 100);
  EXPECT_EQ(run.out, "Runtime error 100 at read B.ICS.\r\n");
  // A was converted before the error and keeps its output. B leaves no partial file, and C is not
  // reached, so there is no C.ICN.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ICN", "A.ICS", "B.ICS", "C.ICS"}));
}

TEST_F(ReglyphTest, SizeOutsideTheGridStopsWithItsOwnCode) {
  auto wide = CornerIcs();
  // One more than the 50 columns of the grid, while the height of 2 stays within range. The file
  // has its full length, so the width alone stops the run.
  wide[0] = 51;
  WriteBytes("WIDE.ICS", wide);
  Outcome run = RunReglyph({"WIDE.ICS"});
  EXPECT_EQ(run.exit_code, 13);
  EXPECT_EQ(run.out, "WIDE.ICS: width 51 x height 2 is outside 2 to 50\r\n");
  EXPECT_EQ(Listing(), std::vector<std::string>{"WIDE.ICS"});
}

}  // namespace
}  // namespace px
