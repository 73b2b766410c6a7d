/*
 * Checks the listing at two levels: single lines formatted from headers made in memory, then whole
 * runs over small libraries written to a temporary directory. The runs are judged by their
 * captured output and, where it matters, by exit code and place of failure.
 */
#include "librarian/list_command.h"

#include <gtest/gtest.h>

#include "librarian/test_icons.h"
#include "librarian/test_run.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::kBanner;
using px::testing::Lines;
using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using px::testing::RunVaultForTest;

// The icon is made with no image bytes and the size is set after parsing, so a size of 4000000000
// can be tested without allocating that much.
IcnHeader Header(std::string_view name, std::string_view description, uint32_t image_size) {
  auto icn = MakeIcn(name, description, 0);
  // With an image size of 0 the fixture is exactly the 47 header bytes.
  IcnHeader header = IcnHeader::Parse(std::span<const uint8_t, kIcnHeaderSize>(icn.data(), 47));
  header.image_size = image_size;
  return header;
}

TEST(FormatMemberLine, ColumnsByTable) {
  struct Case {
    std::string name, description;
    uint32_t size;
    std::string line;
  };
  const Case cases[] = {
      // The example: name, six blanks, six blanks and 1406.
      {"ICON1.ICN", "Small disk", 1406,
       "ICON1.ICN" + std::string(6, ' ') + std::string(6, ' ') + "1406 bytes    Small disk"},
      {"", "empty name", 0, std::string(15, ' ') + "         0 bytes    empty name"},
      {"ABCDEFGHIJKL", "", 65535, "ABCDEFGHIJKL        65535 bytes    <UNTITLED>"},
      {"A.ICN", "Twenty-five characters ok", 422,
       "A.ICN                 422 bytes    Twenty-five characters ok"},
      {"ABCDEFGHIJK.", "x", 4000000000u, "ABCDEFGHIJK.   4000000000 bytes    x"},
  };
  for (const Case& c : cases) {
    std::string line = FormatMemberLine(Header(c.name, c.description, c.size));
    EXPECT_EQ(line, c.line);
    if (c.size < 1000000000) {
      // Index 25 is 15 for the name and its blanks plus 10 for the size; no name here is longer
      // than 12, so 3 blanks still fit.
      EXPECT_EQ(line.substr(25, 10), " bytes    ") << "columns 26 to 35";
      // The search starts at the size field and finds its first digit; the one-digit size 0 sits
      // at index 24, the last place allowed.
      EXPECT_LE(line.find_first_not_of(' ', 15), 24u) << "size within columns 16 to 25";
    }
  }
}

using ListIconsTest = px::testing::TempDirTest;

TEST_F(ListIconsTest, ListsEveryMemberAndTheTotals) {
  // Two members share a name, and both must be listed and counted: 1406 + 422 + 12 = 1840.
  WriteBytes("ICONS.LIB",
             MakeLibrary({MakeIcn("ICON1.ICN", "Small disk", 1406), MakeIcn("NONAME.ICN", "", 422),
                          MakeIcn("ICON1.ICN", "Second disk", 12)}));
  auto run = RunVaultForTest({"-l", "icons"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, Lines({kBanner, "", "Listing of ICONS.LIB", "",
                               "Icon Name             Size         Extended Title",
                               "------------          ---------    -------------------------",
                               "ICON1.ICN            1406 bytes    Small disk",
                               "NONAME.ICN            422 bytes    <UNTITLED>",
                               "ICON1.ICN              12 bytes    Second disk", "",
                               "3 Icon(s) using 1840 bytes"}));
}

TEST_F(ListIconsTest, EmptyLibraryListsNoMembers) {
  WriteBytes("EMPTY.LIB", MakeLibrary({}));
  // The typed extension is replaced, so empty.dat lists EMPTY.LIB, and the upper-case option works
  // like the lower-case one.
  auto run = RunVaultForTest({"-V", "empty.dat"});
  EXPECT_EQ(run.output, Lines({kBanner, "", "Listing of EMPTY.LIB", "",
                               "Icon Name             Size         Extended Title",
                               "------------          ---------    -------------------------", "",
                               "0 Icon(s) using 0 bytes"}));
}

TEST_F(ListIconsTest, TruncatedLastImageFailsAfterTheWholeMembers) {
  auto bytes = MakeLibrary({MakeIcn("A.ICN", "a", 10), MakeIcn("B.ICN", "b", 10)});
  // B.ICN keeps its whole header and 9 of its 10 image bytes, so its header can still be read and
  // the failure comes from the image.
  bytes.pop_back();
  WriteBytes("T.LIB", bytes);
  auto run = RunVaultForTest({"-l", "t"});
  EXPECT_EQ(run.exit_code, kDosShortRead);
  EXPECT_EQ(run.place, "read T.LIB");
  EXPECT_NE(run.output.find("A.ICN"), std::string::npos);
  EXPECT_EQ(run.output.find("B.ICN"), std::string::npos) << "a member is listed only when whole";
  // The totals line must not follow a failed walk.
  EXPECT_EQ(run.output.find("Icon(s) using"), std::string::npos);
}

}  // namespace
}  // namespace px
