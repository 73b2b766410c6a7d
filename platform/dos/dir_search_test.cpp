/*
 * Checks the wildcard rules by table, then the directory search built on them, in a directory with
 * real entries. The search tests make their entries before the first Find, because a
 * DirectorySearch keeps the listing it read then. Where plain names go through the key lookup, the
 * expected result comes from trying WildcardMatch on each name, so the two ways are held against
 * each other.
 */
#include "platform/dos/dir_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

using DosFilesTest = px::testing::TempDirTest;

TEST(WildcardMatch, FcbRulesByTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // Name and extension are split at the last dot and matched apart. "*" has an empty extension, so
  // it takes "README" but not "ICON1.ICS", while "*.ICS" takes "a.b.ics". A '?' may stand for
  // padding, so "A?.ICS" takes "A.ICS". After a '*' the rest of the field is ignored, which is why
  // "AB*CD.X" takes "ABZZZ.X".
  const Case cases[] = {
      {"*.*", "ICON1.ICS", true},
      {"*.*", "README", true},
      {"*.*", ".", true},
      {"*", "README", true},
      {"*", "ICON1.ICS", false},
      {"A*", "A.ICS", false},
      {"A*.*", "A.ICS", true},
      {"A*.ICS", "A.ICS", true},
      {"A?.ICS", "A.ICS", true},
      {"A?.ICS", "AB.ICS", true},
      {"A?.ICS", "ABC.ICS", false},
      {"AB*CD.X", "ABZZZ.X", true},
      {"*.ics", "icon1.ICS", true},
      {"ICON1.ICS", "icon1.ics", true},
      {"ICON1.ICS", "ICON1.ICN", false},
      {"ICON?.ICS", "ICON12.ICS", false},
      {"*.ICS", "averylongname.ics", true},
      {"AVERYLON.ICS", "averylongname.ics", false},
      {"*.ICS", "a.b.ics", true},
      {"ICON1", "ICON1.ICS", false},
      {"ICON1.*", "ICON1", true},
      {"?????.ICS", "ICON.ICS", true},
      {"", "ICON.ICS", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

TEST_F(DosFilesTest, FindFilesSelectsByAttributeMaskInNameOrder) {
  WriteBytes("b.ics", {});
  WriteBytes("A.ICS", {});
  WriteBytes("c.txt", {});
  WriteBytes(".h.ics", {});
  std::filesystem::create_directory("d.ics");

  std::vector<DirEntry> entries;
  ASSERT_EQ(FindFiles("*.ICS", 0x3F, &entries).error(), kDosOk);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  // Names sort by byte value: '.' comes before capitals, and capitals before small letters.
  EXPECT_EQ(names, (std::vector<std::string>{".h.ics", "A.ICS", "b.ics", "d.ics"}));
  EXPECT_EQ(entries[3].attributes & kAttrDirectory, kAttrDirectory);

  // With an empty mask the hidden ".h.ics" and the directory "d.ics" drop out, and only normal
  // files are left.
  ASSERT_EQ(FindFiles("*.ICS", 0x00, &entries).error(), kDosOk);
  names.clear();
  for (const auto& e : entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.ICS", "b.ics"}));

  // "." and ".." are not marked hidden although they start with a dot, so the directory bit alone
  // selects them. ".h.ics" needs the hidden bit and stays out.
  ASSERT_EQ(FindFiles("*.*", 0x10, &entries).error(), kDosOk);
  EXPECT_EQ(entries[0].name, ".");
  EXPECT_EQ(entries[1].name, "..");

  // A directory that was read without a match and a directory that is missing give different
  // errors.
  EXPECT_EQ(FindFiles("*.XYZ", 0x3F, &entries).error(), kDosFileNotFound);
  EXPECT_EQ(FindFiles("nodir/*.*", 0x3F, &entries).error(), kDosPathNotFound);

  std::filesystem::create_directory("src");
  WriteBytes("src/x.ics", {});
  ASSERT_EQ(FindFiles("src/*.ics", 0x3F, &entries).error(), kDosOk);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "x.ics");
}

TEST_F(DosFilesTest, OneSearchOfManyNamesFindsWhatTheWildcardRulesMatch) {
  // Names a key lookup could miss or confuse: cases, a trailing dot, blanks
  // in a field, several dots, no extension, "." and "..".
  const std::vector<std::string> names = {"Icon1.ics", "ICON1.ICS",  "A.",     "A",
                                          "A .ICS",    "a.b.ics",    "README", "x.ics ",
                                          "x.ics",     "long.name.x"};
  for (const std::string& name : names) WriteBytes(name, {});
  const char* patterns[] = {"icon1.ics", "ICON1.ICS", "A",       "a.",         "A .ICS", "A.ICS",
                            "A.B.ICS",   "readme",    "x.ICS ",  "X.ICS",      "*.ICS",  "A?.ICS",
                            ".",         "..",        "MISSING", "LONG.NAME.X"};
  // The host's listing holds "." and ".." too, so the expected names must include them.
  std::vector<std::string> listing = {".", ".."};
  listing.insert(listing.end(), names.begin(), names.end());
  std::sort(listing.begin(), listing.end());
  // Patterns with '*' or '?' go through the whole listing, the others through its key index, and
  // both use the one listing read at the first Find.
  DirectorySearch search;  // one for all the patterns, as a shell's expansion gives them
  for (const char* pattern : patterns) {
    std::vector<std::string> expected;
    for (const std::string& name : listing) {
      // The key ignores trailing blanks but the match does not always: "A.ICS" and "A .ICS" share
      // a key, yet the pattern "A.ICS" must not find "A .ICS". "A" finds both "A" and "A.", as a
      // trailing dot leaves the extension empty.
      if (WildcardMatch(pattern, name)) expected.push_back(name);
    }
    std::vector<DirEntry> entries;
    int error = search.Find(pattern, 0x3F, &entries).error();
    EXPECT_EQ(error, expected.empty() ? kDosFileNotFound : kDosOk) << pattern;
    std::vector<std::string> found;
    for (const auto& e : entries) found.push_back(e.name);
    EXPECT_EQ(found, expected) << pattern;
  }
  std::vector<DirEntry> entries;
  EXPECT_EQ(search.Find("nodir/A", 0x3F, &entries).error(), kDosPathNotFound);
  // The first search kept the failure with the listing, so this one must report it again from
  // there.
  EXPECT_EQ(search.Find("nodir/*.*", 0x3F, &entries).error(), kDosPathNotFound);
}

TEST_F(DosFilesTest, AnEntryIsReportedAsWhatItNamesAndALinkAsWhatItLeadsTo) {
  WriteBytes("file.ics", {});
  WriteBytes(".hid.ics", {});
  std::filesystem::create_directory("dir.ics");
#ifdef __EMSCRIPTEN__
  const bool has_pipe = false;  // the page's file system shows a pipe as a file
#else
  ASSERT_EQ(::mkfifo("pipe.ics", 0600), 0);
  const bool has_pipe = true;
#endif
  std::filesystem::create_symlink("file.ics", "tofile.ics");
  std::filesystem::create_directory_symlink("dir.ics", "todir.ics");
  // The target does not exist, so the stat that follows the link fails and the entry is left out,
  // both by name and by pattern.
  std::filesystem::create_symlink("missing.ics", "dangling.ics");
  struct Case {
    const char* name;
    int attributes;  // -1: not reported
  };
  const Case cases[] = {
      {"file.ics", kAttrArchive},   {".hid.ics", kAttrArchive | kAttrHidden},
      {"dir.ics", kAttrDirectory},  {"pipe.ics", kAttrSystem},
      {"tofile.ics", kAttrArchive}, {"todir.ics", kAttrDirectory},
      {"dangling.ics", -1},
  };
  // By a plain name of each and by one pattern for all, from one listing.
  DirectorySearch search;
  std::vector<DirEntry> all;
  // This Find reads the directory; the lookups by name in the loop are answered from the same
  // listing.
  ASSERT_EQ(search.Find("*.ICS", 0x3F, &all).error(), kDosOk);
  for (const Case& c : cases) {
    if (!has_pipe && std::string_view(c.name) == "pipe.ics") continue;
    std::vector<DirEntry> entries;
    const int error = search.Find(c.name, 0x3F, &entries).error();
    auto in_all =
        std::find_if(all.begin(), all.end(), [&](const DirEntry& e) { return e.name == c.name; });
    if (c.attributes < 0) {
      EXPECT_EQ(error, kDosFileNotFound) << c.name;
      EXPECT_EQ(in_all, all.end()) << c.name;
      continue;
    }
    ASSERT_EQ(error, kDosOk) << c.name;
    // A plain name must bring back its own entry alone, not others that share the extension.
    ASSERT_EQ(entries.size(), 1u) << c.name;
    EXPECT_EQ(entries[0].attributes, c.attributes) << c.name;
    ASSERT_NE(in_all, all.end()) << c.name;
    EXPECT_EQ(in_all->attributes, c.attributes) << c.name;
  }
}

using FileExistsTest = px::testing::TempDirTest;

TEST_F(FileExistsTest, FindsFilesDirectoriesAndPatternsWithoutRegardToCase) {
  std::ofstream("ICONS.LIB") << "x";
  std::filesystem::create_directory("sub");
  std::ofstream(".hidden") << "x";
  std::ofstream("readonly.icn") << "x";
  ::chmod("readonly.icn", 0444);

  EXPECT_TRUE(FileExists("ICONS.LIB"));
  EXPECT_TRUE(FileExists("icons.lib"));
  EXPECT_TRUE(FileExists("sub"));
  EXPECT_TRUE(FileExists(".hidden"));
  // The read-only bit takes no part in the selection, so mode 0444 does not hide the file.
  EXPECT_TRUE(FileExists("READONLY.ICN"));
  EXPECT_TRUE(FileExists("*.LIB"));
  // The '?' stands for the "S" of "ICONS".
  EXPECT_TRUE(FileExists("icon?.*"));
  // A pattern without a dot has an empty extension, which does not match "LIB".
  EXPECT_FALSE(FileExists("ICONS"));
  EXPECT_FALSE(FileExists("MISSING.LIB"));
  EXPECT_FALSE(FileExists("nodir/ICONS.LIB"));
  // An empty pattern matches no name, even though the directory has entries.
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace px
