/*
 * Runs the extract options through the whole program and compares the files written, the console
 * output and the library afterwards. Plain extraction must leave the library untouched; the
 * removing form may delete just those members whose bytes ended up in a file. The tests also cover
 * names that must be refused, two members sharing a name, and failures partway, after which the
 * files already extracted stay and nothing is deleted.
 */
#include "librarian/extract_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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
using ExtractIconsTest = px::testing::TempDirTest;

TEST_F(ExtractIconsTest, WritesTheMemberBackByteForByte) {
  auto a = MakeIcn("A.ICN", "a", 1406);
  auto b = MakeIcn("B.ICN", "b", 20);
  const auto library = MakeLibrary({a, b});
  WriteBytes("ICONS.LIB", library);
  WriteBytes("a.icn", {1, 2, 3});  // replaced, as DOS would, whatever its case
  auto run = RunVaultForTest({"-e", "icons", "a+zzz"});
  EXPECT_EQ(run.exit_code, 0);
  // The doubled "\r" comes from two steps: a bare return follows the text before the member is
  // written, and the line end is printed once the write has succeeded. The name "zzz" matches no
  // member and leaves no trace in the output.
  EXPECT_EQ(run.output, kBanner + "\r\n\r\nExtracting A.ICN . . .\r\r\n");
  EXPECT_EQ(ReadBytes("a.icn"), a);
  EXPECT_EQ(ReadBytes("ICONS.LIB"), library);
  // The replaced file keeps its lower-case name, and no second file called A.ICN appears beside
  // it.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ICONS.LIB", "a.icn"}));
}

TEST_F(ExtractIconsTest, ManyMembersAllArriveAndAFailureKeepsThoseBeforeIt) {
  // More members than one batch of files holds, and a file in the way of
  // the last one: every member before it is in place, whichever batch it was in.
  std::vector<std::vector<uint8_t>> members;
  std::string names;
  // With 64 files to a batch, 150 members make two full batches and a last one of 22.
  for (int i = 0; i < 150; ++i) {
    std::string name = "M" + std::to_string(i);
    // The name and the last argument differ from member to member, so a file holding another
    // member's bytes would be noticed.
    members.push_back(MakeIcn(name + ".ICN", "m", 20, static_cast<uint8_t>(i)));
    names += (i != 0 ? "+" : "") + name;
  }
  WriteBytes("ICONS.LIB", MakeLibrary(members));
  auto run = RunVaultForTest({"-e", "icons", names});
  EXPECT_EQ(run.exit_code, 0);
  for (int i = 0; i < 150; ++i) {
    EXPECT_EQ(ReadBytes("M" + std::to_string(i) + ".ICN"), members[static_cast<size_t>(i)]) << i;
  }
  EXPECT_EQ(Listing().size(), 151u) << "no temporary file left";

  // The files of the first run are removed so that those found later must come from the second.
  for (int i = 0; i < 150; ++i) std::filesystem::remove("M" + std::to_string(i) + ".ICN");
  // The directory's name is in lower case and still blocks M149.ICN, because names are matched
  // without regard to case.
  std::filesystem::create_directory("m149.icn");
  run = RunVaultForTest({"-x", "icons", names});
  EXPECT_EQ(run.exit_code, kDosAccessDenied);
  EXPECT_EQ(run.place, "create M149.ICN");
  // M128 to M148 were still waiting in the third batch when M149 failed. They are here because the
  // batch is committed before the failure is returned.
  for (int i = 0; i < 149; ++i) {
    EXPECT_EQ(ReadBytes("M" + std::to_string(i) + ".ICN"), members[static_cast<size_t>(i)]) << i;
  }
  EXPECT_EQ(Listing().size(), 151u) << "the library, the directory and 149 members";
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary(members)) << "nothing deleted after a failure";
}

TEST_F(ExtractIconsTest, SharedNameLeavesTheLastMember) {
  auto first = MakeIcn("A.ICN", "first", 10);
  auto second = MakeIcn("A.ICN", "second", 30, 7);
  WriteBytes("ICONS.LIB", MakeLibrary({first, second}));
  auto run = RunVaultForTest({"-e", "icons", "a"});
  EXPECT_EQ(run.output,
            kBanner + "\r\n\r\nExtracting A.ICN . . .\r\r\nExtracting A.ICN . . .\r\r\n");
  // Both members print their line, and the later one replaces the earlier one's file.
  EXPECT_EQ(ReadBytes("A.ICN"), second);
}

TEST_F(ExtractIconsTest, RefusesNamesThatLeaveTheCurrentDirectory) {
  using namespace std::string_literals;
  std::filesystem::create_directory("sub");
  auto good = MakeIcn("GOOD.ICN", "good", 10);
  // Names a user can ask for: each reaches a matching member.
  struct Case {
    std::string member, request, shown;
  };
  // Requests are upper-cased and must equal the stored name, so the names here fit in 12
  // characters. The first six are not plain file names; the last two are plain but belong to the
  // library itself and to its temporary file. The backslash is shown as \x5C in the refusal line.
  const Case cases[] = {
      {"../EVIL.ICN", "../evil.icn", "\"../EVIL.ICN\""},
      {"SUB/X.ICN", "sub/x", "\"SUB/X.ICN\""},
      {"/TMP/X.ICN", "/tmp/x", "\"/TMP/X.ICN\""},
      {"A\\B.ICN", "a\\b", "\"A\\x5CB.ICN\""},
      {"..", "..", "\"..\""},
      {".", ".", "\".\""},
      {"ICONS.LIB", "icons.lib", "\"ICONS.LIB\""},
      {"$$$$$$$$.ID", "$$$$$$$$.id", "\"$$$$$$$$.ID\""},
  };
  for (const Case& c : cases) {
    auto evil = MakeIcn(c.member, "evil", 10);
    // The refused member comes first, so GOOD.ICN is reached only if the refusal skips that
    // member's image and the run goes on.
    const auto library = MakeLibrary({evil, good});
    WriteBytes("ICONS.LIB", library);
    auto run = RunVaultForTest({"-e", "icons", c.request + "+good"});
    // A refused name does not change the exit code, unlike a file at a foreign link.
    EXPECT_EQ(run.exit_code, 0) << c.member;
    EXPECT_EQ(run.output.find("Extracting " + c.member), std::string::npos) << c.member;
    EXPECT_NE(run.output.find("Not extracting " + c.shown + ": "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Extracting GOOD.ICN . . .\r\r\n"), std::string::npos) << c.member;
    EXPECT_EQ(ReadBytes("GOOD.ICN"), good) << "the other members are still extracted";
    EXPECT_EQ(ReadBytes("ICONS.LIB"), library) << c.member;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"GOOD.ICN", "ICONS.LIB", "sub"})) << c.member;
    // Removed so that the next case has to extract it again.
    std::filesystem::remove("GOOD.ICN");
  }
  EXPECT_FALSE(Exists("../EVIL.ICN"));
}

TEST_F(ExtractIconsTest, RefusesNamesNoRequestCanReach) {
  using namespace std::string_literals;
  // An empty name or one holding a NUL never equals a requested name; the
  // refusal is the last line of defence all the same.
  auto empty = MakeIcn("", "empty", 10);
  std::vector<uint8_t> nul = MakeIcn("A\0B.ICN"s, "nul", 10);
  WriteBytes("ICONS.LIB", MakeLibrary({empty, nul}));
  auto run = RunVaultForTest({"-x", "icons", ".icn+a"});
  // The list becomes ".ICN" and "A.ICN", and neither equals the empty name or the one with a NUL,
  // so no refusal line appears. The extraction prints the first blank line, and the delete pass,
  // which still runs, prints the other two and the count.
  EXPECT_EQ(run.output, Lines({kBanner, "", "", "", "0 icon(s) deleted from ICONS.LIB"}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ICONS.LIB"}));
}

TEST_F(ExtractIconsTest, ExtractAndRemoveKeepsWhatWasNotWrittenOut) {
  auto a = MakeIcn("A.ICN", "a", 10);
  auto evil = MakeIcn("../A.ICN", "evil", 20);
  auto b = MakeIcn("B.ICN", "b", 30);
  WriteBytes("ICONS.LIB", MakeLibrary({a, evil, b}));
  // Both names match a member, but the refused one is never recorded as extracted, so the delete
  // pass keeps it although it was asked for.
  auto run = RunVaultForTest({"-x", "icons", "a+../a.icn"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output,
            kBanner + "\r\n\r\nExtracting A.ICN . . .\r\r\n" +
                "Not extracting \"../A.ICN\": not a plain file name.\r\n" +
                Lines({"", "Deleting A.ICN . . .", "", "1 icon(s) deleted from ICONS.LIB"}));
  EXPECT_EQ(ReadBytes("A.ICN"), a);
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({evil, b}));
}

TEST_F(ExtractIconsTest, ExtractAndRemoveDeletesOnlyTheMemberOfANameWhoseBytesAreOnDisk) {
  auto first = MakeIcn("A.ICN", "first", 10);
  auto second = MakeIcn("A.ICN", "second", 30, 7);
  auto third = MakeIcn("A.ICN", "third", 20, 9);
  auto b = MakeIcn("B.ICN", "b", 5);
  WriteBytes("ICONS.LIB", MakeLibrary({first, b, second, third}));
  // The members have indices 0 to 3. A.ICN on disk holds index 3 and B.ICN index 1, so those two
  // are deleted, while 0 and 2 stay with a "Keeping" line each, printed before the deleting
  // starts.
  auto run = RunVaultForTest({"-X", "icons", "a+b"});
  const std::string kept = ": a later member of that name was extracted over its file.\r\n";
  EXPECT_NE(run.output.find("\r\nKeeping A.ICN in ICONS.LIB" + kept + "Keeping A.ICN in ICONS.LIB" +
                            kept + "\r\nDeleting B.ICN . . .\r\nDeleting A.ICN . . .\r\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("2 icon(s) deleted from ICONS.LIB"), std::string::npos);
  EXPECT_EQ(ReadBytes("A.ICN"), third);
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({first, second}));
}

TEST_F(ExtractIconsTest, FailedWriteStopsBeforeAnythingIsDeleted) {
  auto a = MakeIcn("A.ICN", "a", 10);
  auto b = MakeIcn("B.ICN", "b", 30);
  const auto library = MakeLibrary({a, b});
  WriteBytes("ICONS.LIB", library);
  WriteBytes("B.ICN", {9});
  ::chmod("B.ICN", 0444);
  // On POSIX a rename over a file needs write permission on the directory, not on the file, so the
  // read-only mode has to be noticed when the file is begun, as the place "create B.ICN" shows.
  auto run = RunVaultForTest({"-x", "icons", "a+b"});
  EXPECT_EQ(run.exit_code, kDosAccessDenied);
  EXPECT_EQ(run.place, "create B.ICN");
  // A.ICN was still in the same batch when B.ICN failed; it is put in place before the run ends.
  EXPECT_EQ(ReadBytes("A.ICN"), a) << "files already extracted remain";
  EXPECT_EQ(ReadBytes("B.ICN"), std::vector<uint8_t>{9});
  EXPECT_EQ(ReadBytes("ICONS.LIB"), library);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ICN", "B.ICN", "ICONS.LIB"}));
}

TEST_F(ExtractIconsTest, DirectoryInTheWayIsAFailure) {
  WriteBytes("ICONS.LIB", MakeLibrary({MakeIcn("A.ICN", "a", 10)}));
  // A directory cannot be replaced by a file, and the failure must name the member's file as its
  // place.
  std::filesystem::create_directory("A.ICN");
  auto run = RunVaultForTest({"-e", "icons", "a"});
  EXPECT_EQ(run.exit_code, kDosAccessDenied);
  EXPECT_EQ(run.place, "create A.ICN");
}

}  // namespace
}  // namespace px
