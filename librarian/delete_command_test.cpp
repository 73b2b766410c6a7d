/*
 * Runs the delete option through the whole program and checks its output, its exit code and the
 * library left behind. Expected libraries are built from the same members with MakeLibrary, so a
 * rebuilt file is compared byte for byte.
 */
#include "librarian/delete_command.h"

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
using DeleteIconsTest = px::testing::TempDirTest;

TEST_F(DeleteIconsTest, DeletesEveryMatchingMemberInLibraryOrder) {
  auto a = MakeIcn("A.ICN", "a", 10);
  auto b = MakeIcn("B.ICN", "b", 20);
  auto c = MakeIcn("C.X", "c", 30);
  auto a2 = MakeIcn("A.ICN", "a2", 40);
  WriteBytes("ICONS.LIB", MakeLibrary({a, b, c, a2}));
  // The request names C.X before A.ICN, but the output follows the library. One requested name
  // removes both members called A.ICN, and a name that matches nothing adds no line.
  auto run = RunVaultForTest({"-d", "icons", "c.x+a+nothere"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, Lines({kBanner, "", "Deleting A.ICN . . .", "Deleting C.X . . .",
                               "Deleting A.ICN . . .", "", "3 icon(s) deleted from ICONS.LIB"}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({b}));
}

TEST_F(DeleteIconsTest, NoMatchSaysZeroAndLeavesTheFile) {
  const auto bytes = MakeLibrary({MakeIcn("A.ICN", "a", 10)});
  WriteBytes("ICONS.LIB", bytes);
  auto run = RunVaultForTest({"-D", "icons", "a.icx+A"});  // A.ICN would match
  EXPECT_EQ(run.output,
            Lines({kBanner, "", "Deleting A.ICN . . .", "", "1 icon(s) deleted from ICONS.LIB"}));
  // The first run deleted A.ICN through the second name in its list, so the library is put back
  // before the run that matches nothing.
  WriteBytes("ICONS.LIB", bytes);
  run = RunVaultForTest({"-D", "icons", "a.icx+b"});
  EXPECT_EQ(run.output, Lines({kBanner, "", "", "0 icon(s) deleted from ICONS.LIB"}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), bytes);
  // The listing also shows that no temporary library is left beside the real one.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ICONS.LIB"}));
}

TEST_F(DeleteIconsTest, MatchIsCaseSensitiveOnTheStoredName) {
  // Requested names are upper-cased; a member stored in lower case never matches.
  const auto bytes = MakeLibrary({MakeIcn("a.icn", "lower", 10)});
  WriteBytes("ICONS.LIB", bytes);
  auto run = RunVaultForTest({"-d", "icons", "a.icn"});
  EXPECT_NE(run.output.find("0 icon(s) deleted"), std::string::npos);
  EXPECT_EQ(ReadBytes("ICONS.LIB"), bytes);
}

TEST_F(DeleteIconsTest, TruncatedLibraryStopsWithAReadErrorAndStaysAsItWas) {
  auto bytes = MakeLibrary({MakeIcn("A.ICN", "a", 10), MakeIcn("B.ICN", "b", 10)});
  // The end of the file is missing while the member asked for is the first. The rebuild must read
  // the members it keeps too, so it fails, and the old library has to survive.
  bytes.resize(bytes.size() - 3);
  WriteBytes("ICONS.LIB", bytes);
  auto run = RunVaultForTest({"-d", "icons", "a"});
  EXPECT_EQ(run.exit_code, kDosShortRead);
  EXPECT_EQ(run.place, "read ICONS.LIB");
  EXPECT_EQ(ReadBytes("ICONS.LIB"), bytes);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ICONS.LIB"}));
}

}  // namespace
}  // namespace px
