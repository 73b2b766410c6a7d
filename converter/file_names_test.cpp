/*
 * Checks how ExpandFileNames turns names and wildcard patterns into a table of entries plus a list
 * of unmatched patterns, and how IcnFileName derives an output name. The tests that need files
 * write them by relative name into the fixture's temporary directory, then compare whole lists of
 * paths, so order and duplicates count as much as presence.
 */
#include "converter/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/dos/dos_error.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using FileNamesTest = px::testing::TempDirTest;

std::vector<std::string> Paths(const FileNameTable& table) {
  std::vector<std::string> paths;
  for (const FileEntry& entry : table.entries) paths.push_back(entry.path());
  return paths;
}

TEST_F(FileNamesTest, EachPatternInTurnItsMatchesInSearchOrder) {
  // Made out of order and in mixed case, so the expected order cannot simply be the order of
  // creation.
  for (const char* name : {"b.ics", "A.ICS", "C.ICS", "notes.txt"}) WriteBytes(name, {1});
  const std::vector<std::string> patterns = {"C.ICS", "*.ICS", "notes.*"};
  FileNameTable table = ExpandFileNames(patterns);
  // C.ICS comes twice, once for its own pattern and once for *.ICS: a file is not dropped because
  // an earlier pattern found it. b.ics matches despite its case but follows C.ICS, as 'b' (98) is
  // above 'C' (67).
  EXPECT_EQ(Paths(table),
            (std::vector<std::string>{"C.ICS", "A.ICS", "C.ICS", "b.ics", "notes.txt"}));
  EXPECT_TRUE(table.unmatched.empty());
}

TEST_F(FileNamesTest, EntriesThatAreNotFilesAreLeftOut) {
  WriteBytes("A.ICS", {1});
  WriteBytes(".hidden.ics", {1});  // hidden files are files
  std::filesystem::create_directory("DIR.ICS");
  ASSERT_EQ(::mkfifo("PIPE.ICS", 0644), 0);
  const std::vector<std::string> patterns = {"*.*"};
  // The dot (46) sorts before 'A' (65), so the hidden file comes first.
  EXPECT_EQ(Paths(ExpandFileNames(patterns)), (std::vector<std::string>{".hidden.ics", "A.ICS"}));

  // Named one by one, as a shell passes what a wildcard matched, they are
  // skipped all the same: found, so not unmatched, and not put in the table.
  const std::vector<std::string> names = {".", "..", "DIR.ICS", "A.ICS", "PIPE.ICS"};
  FileNameTable table = ExpandFileNames(names);
  EXPECT_EQ(Paths(table), std::vector<std::string>{"A.ICS"});
  EXPECT_TRUE(table.unmatched.empty());
}

TEST_F(FileNamesTest, DirectoryPartIsKeptForOpening) {
  std::filesystem::create_directory("icons");
  WriteBytes("icons/one.ics", {1});
  WriteBytes("icons/TWO.ICS", {1});
  const std::vector<std::string> patterns = {"icons/*.ICS"};
  FileNameTable table = ExpandFileNames(patterns);
  // Stops here on a wrong count, before the entries are indexed.
  ASSERT_EQ(table.entries.size(), 2u);
  // The slash stays with the directory, so "icons/" followed by "TWO.ICS" is already the full
  // path.
  EXPECT_EQ(table.entries[0].directory, "icons/");
  EXPECT_EQ(table.entries[0].name, "TWO.ICS");
  EXPECT_EQ(Paths(table), (std::vector<std::string>{"icons/TWO.ICS", "icons/one.ics"}));
}

TEST_F(FileNamesTest, UnmatchedPatternsCarryTheSearchError) {
  WriteBytes("A.ICS", {1});
  const std::vector<std::string> patterns = {"A.ICS", "MISSING.ICS", "nodir/*.ICS"};
  FileNameTable table = ExpandFileNames(patterns);
  EXPECT_EQ(Paths(table), std::vector<std::string>{"A.ICS"});
  ASSERT_EQ(table.unmatched.size(), 2u);
  EXPECT_EQ(table.unmatched[0].pattern, "MISSING.ICS");
  // The directory exists and only the file is missing; with nodir the directory itself is missing,
  // which gives the other error below.
  EXPECT_EQ(table.unmatched[0].error, kDosFileNotFound);
  EXPECT_EQ(table.unmatched[1].pattern, "nodir/*.ICS");
  EXPECT_EQ(table.unmatched[1].error, kDosPathNotFound);
}

TEST(IcnFileNameTest, NameUpToTheFirstDotThenIcn) {
  // The cut is at the first dot, not the last, so a.b.ics gives a.ICN, and .hidden.ics, with
  // nothing before its dot, gives .ICN. The stem keeps its case.
  const std::pair<const char*, const char*> cases[] = {
      {"ICON1.ICS", "ICON1.ICN"}, {"ICON1", "ICON1.ICN"}, {"ICON1.XYZ", "ICON1.ICN"},
      {"icon1.ics", "icon1.ICN"}, {"a.b.ics", "a.ICN"},   {".hidden.ics", ".ICN"},
  };
  for (const auto& [entry, icn] : cases) EXPECT_EQ(IcnFileName(entry), icn) << entry;
}

}  // namespace
}  // namespace px
