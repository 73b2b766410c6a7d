/*
 * Checks the DOS file layer against real files on the host: wildcard matching, name resolution,
 * error numbers, exact-count transfers, replacement through temporary files, and the directory
 * search. Apart from the wildcard table and the full-device check, the tests create files by
 * relative name, act on them through the DOS calls, then read the host directory back. Comparing
 * the whole listing shows both that the right name survived and that no temporary file stayed
 * behind.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

TEST(WildcardMatch, FcbRulesByTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // Name and extension are matched as separate fields split at the last dot, so "*" has an empty
  // extension and takes README but not ICON1.ICS. A "?" also matches the blank past a field's end,
  // which is why "A?.ICS" takes A.ICS, and whatever follows "*" within a field is ignored, so
  // "AB*CD.X" takes ABZZZ.X.
  const Case cases[] = {
      {"*.*", "ICON1.ICS", true},        {"*.*", "README", true},
      {"*.*", ".", true},                {"*", "README", true},
      {"*", "ICON1.ICS", false},         {"A*", "A.ICS", false},
      {"A*.*", "A.ICS", true},           {"A*.ICS", "A.ICS", true},
      {"A?.ICS", "A.ICS", true},         {"A?.ICS", "AB.ICS", true},
      {"A?.ICS", "ABC.ICS", false},      {"AB*CD.X", "ABZZZ.X", true},
      {"*.ics", "icon1.ICS", true},      {"ICON1.ICS", "icon1.ics", true},
      {"ICON1.ICS", "ICON1.ICN", false}, {"ICON?.ICS", "ICON12.ICS", false},
      {"*.ICS", "averylongname.ics", true}, {"AVERYLON.ICS", "averylongname.ics", false},
      {"*.ICS", "a.b.ics", true},        {"ICON1", "ICON1.ICS", false},
      {"ICON1.*", "ICON1", true},        {"?????.ICS", "ICON.ICS", true},
      {"", "ICON.ICS", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

using DosFilesTest = px::testing::TempDirTest;

TEST_F(DosFilesTest, ResolveNamePrefersAnExactMatchThenAnyCase) {
  WriteBytes("Icon1.ics", {1});
  EXPECT_EQ(ResolveName("ICON1.ICS"), "Icon1.ics");
  EXPECT_EQ(ResolveName("icon1.ics"), "Icon1.ics");
  // This adds a second entry that differs only in case, so the test needs a case-sensitive host
  // directory.
  WriteBytes("ICON1.ICS", {2});
  EXPECT_EQ(ResolveName("ICON1.ICS"), "ICON1.ICS");
  EXPECT_EQ(ResolveName("NEW.ICN"), "NEW.ICN");
  std::filesystem::create_directory("Sub");
  WriteBytes("Sub/a.ics", {3});
  EXPECT_EQ(ResolveName("Sub/A.ICS"), "Sub/a.ics");
}

TEST_F(DosFilesTest, OpenErrorsAreDosNumbers) {
  DosFile file;
  EXPECT_EQ(file.OpenReadWrite("missing.ics"), kDosFileNotFound);
  // The host's open reports ENOENT for a missing file and a missing directory alike, so the layer
  // has to tell the two DOS errors apart itself.
  EXPECT_EQ(file.OpenReadWrite("nodir/missing.ics"), kDosPathNotFound);
  std::filesystem::create_directory("adir");
  EXPECT_EQ(file.OpenReadWrite("adir"), kDosAccessDenied);
  // POSIX lets a directory be opened for reading only, so this refusal has to come from a check of
  // the file type, not from the open flags.
  EXPECT_EQ(file.OpenRead("adir"), kDosAccessDenied);
  WriteBytes("ro.ics", {1, 2, 3});
  ::chmod("ro.ics", 0444);
  EXPECT_EQ(file.OpenReadWrite("ro.ics"), kDosAccessDenied);
  EXPECT_EQ(file.Create("ro.ics"), kDosAccessDenied);
  EXPECT_EQ(ReadBytes("ro.ics").size(), 3u) << "a refused create must not truncate";
  EXPECT_EQ(file.OpenRead("ro.ics"), kDosOk);
}

TEST_F(DosFilesTest, ExactReadsAndWrites) {
  DosFile file;
  ASSERT_EQ(file.Create("a.bin"), kDosOk);
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
  ASSERT_EQ(file.WriteExact(data), kDosOk);
  uint64_t size = 0;
  ASSERT_EQ(file.Size(&size), kDosOk);
  EXPECT_EQ(size, 5u);
  ASSERT_EQ(file.Seek(1), kDosOk);
  std::vector<uint8_t> three(3);
  ASSERT_EQ(file.ReadExact(three), kDosOk);
  EXPECT_EQ(three, (std::vector<uint8_t>{2, 3, 4}));
  // The first read took offsets 1 to 3 and left the position at 4, so one byte of the five remains
  // for a request of three.
  EXPECT_EQ(file.ReadExact(three), kDosShortRead);
  ASSERT_EQ(file.Close(), kDosOk);

  std::vector<uint8_t> whole;
  ASSERT_EQ(ReadWholeFile("A.BIN", &whole), kDosOk);
  EXPECT_EQ(whole, data);
}

TEST_F(DosFilesTest, ShortWriteOnAFullDevice) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  DosFile file;
  ASSERT_EQ(file.OpenReadWrite("/dev/full"), kDosOk);
  // Each write to this device fails with ENOSPC, and the layer must report that as a short write.
  EXPECT_EQ(file.WriteExact(std::vector<uint8_t>(10, 7)), kDosShortWrite);
}

TEST_F(DosFilesTest, ReplaceFileIsAtomicAndLeavesNoTemporaryFile) {
  WriteBytes("Target.ICN", {9, 9, 9});
  ASSERT_EQ(ReplaceFile("TARGET.ICN", std::vector<uint8_t>{1, 2}), kDosOk);
  EXPECT_EQ(ReadBytes("Target.ICN"), (std::vector<uint8_t>{1, 2}));
  // A single entry proves two things: the temporary file is gone, and the replacement went to the
  // existing spelling instead of creating TARGET.ICN beside it.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"Target.ICN"}));

  ::chmod("Target.ICN", 0444);
  // A rename needs write permission on the directory, not on the file it replaces, so a read-only
  // target has to be refused explicitly.
  EXPECT_EQ(ReplaceFile("TARGET.ICN", std::vector<uint8_t>{3}), kDosAccessDenied);
  EXPECT_EQ(ReadBytes("Target.ICN"), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"Target.ICN"}));
}

TEST_F(DosFilesTest, PendingFileWithoutCommitLeavesTheTargetAlone) {
  WriteBytes("LIB.LIB", {1});
  {
    PendingFile pending;
    // Naming the temporary file lets the test look for it while the write is pending; the end of
    // this scope destroys the object uncommitted and must remove it.
    ASSERT_EQ(pending.Begin("LIB.LIB", "$$$$$$$$.ID"), kDosOk);
    ASSERT_EQ(pending.file().WriteExact(std::vector<uint8_t>{5, 5}), kDosOk);
    EXPECT_TRUE(Exists("$$$$$$$$.ID"));
  }
  EXPECT_EQ(ReadBytes("LIB.LIB"), (std::vector<uint8_t>{1}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"LIB.LIB"}));

  PendingFile pending;
  ASSERT_EQ(pending.Begin("LIB.LIB", "$$$$$$$$.ID"), kDosOk);
  ASSERT_EQ(pending.file().WriteExact(std::vector<uint8_t>{5, 5}), kDosOk);
  ASSERT_EQ(pending.Commit(), kDosOk);
  EXPECT_EQ(ReadBytes("LIB.LIB"), (std::vector<uint8_t>{5, 5}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"LIB.LIB"}));
}

TEST_F(DosFilesTest, FileBatchPutsFilesInPlaceOnlyAtCommit) {
  WriteBytes("Old.ICN", {1});
  FileBatch batch;
  PendingFile* file = nullptr;
  ASSERT_EQ(batch.Begin("OLD.ICN", &file), kDosOk);
  ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{2, 2}), kDosOk);
  ASSERT_EQ(batch.Finish(), kDosOk);
  ASSERT_EQ(batch.Begin("NEW.ICN", &file), kDosOk);
  ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{3}), kDosOk);
  ASSERT_EQ(batch.Finish(), kDosOk);
  // Nothing called NEW.ICN is on disk yet, but the batch's listing remembers the name from the
  // previous Begin, so both files resolve to NEW.ICN. Their temporary names still differ because
  // each is built from the file's index in the batch, here 1 and 2.
  ASSERT_EQ(batch.Begin("new.icn", &file), kDosOk) << "the same name again, in another case";
  ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{4}), kDosOk);
  ASSERT_EQ(batch.Finish(), kDosOk);
  EXPECT_EQ(ReadBytes("Old.ICN"), (std::vector<uint8_t>{1})) << "nothing replaced before Commit";
  EXPECT_FALSE(Exists("NEW.ICN"));

  ASSERT_EQ(batch.Commit(), kDosOk);
  EXPECT_EQ(batch.size(), 0u);
  EXPECT_EQ(ReadBytes("Old.ICN"), (std::vector<uint8_t>{2, 2}));
  // Renames run in Begin order, so the file holding 3 lands first and the one holding 4 replaces
  // it.
  EXPECT_EQ(ReadBytes("NEW.ICN"), (std::vector<uint8_t>{4})) << "the later file of one name wins";
  EXPECT_EQ(Listing(), (std::vector<std::string>{"NEW.ICN", "Old.ICN"}));
}

TEST_F(DosFilesTest, FileBatchDroppedWithoutCommitLeavesEverythingAsItWas) {
  WriteBytes("A.ICN", {1});
  {
    FileBatch batch;
    PendingFile* file = nullptr;
    ASSERT_EQ(batch.Begin("A.ICN", &file), kDosOk);
    ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{9}), kDosOk);
    ASSERT_EQ(batch.Finish(), kDosOk);
    ::chmod("A.ICN", 0444);
    PendingFile* refused = nullptr;
    FileBatch other;
    // The target became read-only after the first batch had begun, so only this second batch is
    // refused, and already at Begin, before any data is written.
    EXPECT_EQ(other.Begin("A.ICN", &refused), kDosAccessDenied);
  }
  EXPECT_EQ(ReadBytes("A.ICN"), (std::vector<uint8_t>{1}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ICN"}));
}

TEST_F(DosFilesTest, FindFilesSelectsByAttributeMaskInNameOrder) {
  WriteBytes("b.ics", {});
  WriteBytes("A.ICS", {});
  WriteBytes("c.txt", {});
  WriteBytes(".h.ics", {});
  std::filesystem::create_directory("d.ics");

  std::vector<DirEntry> entries;
  // 0x3F sets all six attribute bits, so hidden entries and directories are selected along with
  // plain files.
  ASSERT_EQ(FindFiles("*.ICS", 0x3F, &entries), kDosOk);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{".h.ics", "A.ICS", "b.ics", "d.ics"}));
  EXPECT_EQ(entries[3].attributes & kAttrDirectory, kAttrDirectory);

  // The same vector is passed again and must hold only the new results. With no bits set, the dot
  // file and the directory drop out, leaving the two plain files.
  ASSERT_EQ(FindFiles("*.ICS", 0x00, &entries), kDosOk);
  names.clear();
  for (const auto& e : entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.ICS", "b.ics"}));

  ASSERT_EQ(FindFiles("*.*", 0x10, &entries), kDosOk);
  EXPECT_EQ(entries[0].name, ".");
  EXPECT_EQ(entries[1].name, "..");

  EXPECT_EQ(FindFiles("*.XYZ", 0x3F, &entries), kDosFileNotFound);
  // A missing directory gives a different error from an existing one where nothing matches, as in
  // the line before.
  EXPECT_EQ(FindFiles("nodir/*.*", 0x3F, &entries), kDosPathNotFound);

  std::filesystem::create_directory("src");
  WriteBytes("src/x.ics", {});
  ASSERT_EQ(FindFiles("src/*.ics", 0x3F, &entries), kDosOk);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "x.ics");
}

}  // namespace
}  // namespace px
