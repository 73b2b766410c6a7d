/*
 * Exercises the add command on files in a temporary directory. One test calls ReadIconFile
 * directly and checks the state it reports; the others run a whole command line through
 * RunVaultForTest and compare exit code, printed lines and the bytes on disk. Whether the library
 * file exists before the run decides the path taken: absent, it is built by AddIconsToNewLibrary
 * and announced as "Creating"; present, AddIcons extends it and says "Updating".
 */
#include "librarian/add_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "librarian/test_icons.h"
#include "librarian/test_run.h"
#include "platform/dos/host_files.h"
#include "tests/support/recording_files.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::Concat;
using px::testing::kBanner;
using px::testing::LibraryHeaderBytes;
using px::testing::Lines;
using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using px::testing::RunVaultForTest;
using AddIconsTest = px::testing::TempDirTest;

TEST_F(AddIconsTest, OnlyWholeIcnFilesAreRead) {
  // The header says 100 image bytes, so the whole file is 47 + 100 = 147. One byte more or less
  // (148 or 146) leaves the header unchanged and breaks the equality ReadIconFile checks.
  auto good = MakeIcn("A.ICN", "ok", 100);
  auto too_long = good;
  too_long.push_back(0);
  auto too_short = good;
  too_short.pop_back();
  struct Case {
    std::vector<uint8_t> bytes;
    IconFileState state;
  };
  // These sit on both sides of each size limit. 47 bytes, a header with no image, is the smallest
  // whole file and 65,535 the largest; at 65,536 the header still agrees with the length, but the
  // size limit refuses it. With 46 bytes the size field at offset 43 would run past the end, so
  // the length must be checked before it is read.
  const Case cases[] = {
      {good, IconFileState::kWhole},
      {MakeIcn("A.ICN", "", 0), IconFileState::kWhole},
      {MakeIcn("A.ICN", "", 65536 - 47 - 1), IconFileState::kWhole},
      {MakeIcn("A.ICN", "", 65536 - 47), IconFileState::kNotIcn},  // 65,536 bytes
      {too_long, IconFileState::kNotIcn},
      {too_short, IconFileState::kNotIcn},
      {std::vector<uint8_t>(46, 0), IconFileState::kNotIcn},
      {{}, IconFileState::kNotIcn},
  };
  for (const Case& c : cases) {
    WriteBytes("F.ICN", c.bytes);
    std::vector<uint8_t> bytes;
    // Starts as a state none of the cases expects, so a call that never set it would fail the
    // comparison.
    IconFileState state = IconFileState::kMissing;
    // A file that is not an ICN file is still a successful call: the verdict is in state, and a
    // failed DosResult would stop the whole add.
    ASSERT_TRUE(ReadIconFile("F.ICN", &bytes, &state).ok()) << c.bytes.size();
    EXPECT_EQ(state, c.state) << c.bytes.size() << " bytes";
    if (c.state == IconFileState::kWhole) {
      EXPECT_EQ(bytes, c.bytes);
    }
  }
  std::vector<uint8_t> bytes;
  IconFileState state = IconFileState::kWhole;
  ASSERT_TRUE(ReadIconFile("MISSING.ICN", &bytes, &state).ok());
  EXPECT_EQ(state, IconFileState::kMissing);
  std::filesystem::create_directory("DIR.ICN");
  ::mkfifo("PIPE.ICN", 0600);
  // kNotRegular can come from two places: the path lookup after a failed open, or the regular()
  // check after an open that worked.
  for (std::string name : {"DIR.ICN", "PIPE.ICN", "/dev/null"}) {
    state = IconFileState::kWhole;
    EXPECT_TRUE(ReadIconFile(name, &bytes, &state).ok()) << name;
    EXPECT_EQ(state, IconFileState::kNotRegular) << name << " exists, but is no file";
  }
}

TEST_F(AddIconsTest, CreatesTheLibraryAndAppendsInListOrder) {
  auto a = MakeIcn("A.ICN", "first", 30);
  auto b = MakeIcn("B.ICN", "second", 40, 5);
  WriteBytes("A.ICN", a);
  WriteBytes("b.icn", b);  // found without regard to case
  // A name listed twice is added twice, and a missing file neither stops the run nor changes the
  // exit code.
  auto run = RunVaultForTest({"-a", "icons.dat", "a+missing+b+a"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output,
            Lines({kBanner, "", "Creating ICONS.LIB", "", "Adding A.ICN. . .",
                   "File MISSING.ICN does not exist.", "Adding B.ICN. . .", "Adding A.ICN. . ."}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({a, b, a}));
}

TEST_F(AddIconsTest, CreatesTheLibraryEvenWhenNoFileExists) {
  auto run = RunVaultForTest({"-a", "new", "nothing"});
  EXPECT_EQ(run.output,
            Lines({kBanner, "", "Creating NEW.LIB", "", "File NOTHING.ICN does not exist."}));
  // With no members the header first written, count 0, is already right; it is not rewritten, and
  // the file is still committed.
  EXPECT_EQ(ReadBytes("NEW.LIB"), LibraryHeaderBytes(0));
}

TEST_F(AddIconsTest, UpdatingSkipsFilesThatAreNotWholeIcnFiles) {
  auto old_member = MakeIcn("OLD.ICN", "old", 20);
  auto c = MakeIcn("C.ICN", "c", 60);
  WriteBytes("ICONS.LIB", MakeLibrary({old_member}));
  WriteBytes("EMPTY.ICN", {});
  // 300 bytes pass the size limits, but the four 'x' bytes at offset 43 read as an image size of
  // 2,021,161,080, so the lengths disagree.
  WriteBytes("TEXT.TXT", std::vector<uint8_t>(300, 'x'));
  WriteBytes("BIG.ICN", MakeIcn("BIG.ICN", "", 70000));
  WriteBytes("C.ICN", c);
  auto run = RunVaultForTest({"-A", "ICONS", "empty+text.txt+big+c"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(
      run.output,
      Lines({kBanner, "", "Updating ICONS.LIB", "", "File EMPTY.ICN is not an ICN file; not added.",
             "File TEXT.TXT is not an ICN file; not added.",
             "File BIG.ICN is not an ICN file; not added.", "Adding C.ICN. . ."}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({old_member, c}));
}

TEST_F(AddIconsTest, AppendsRightAfterTheLastCountedMember) {
  auto a = MakeIcn("A.ICN", "a", 20);
  auto b = MakeIcn("B.ICN", "b", 30);
  // The 77 filler bytes belong to no counted member, so the append must start before them. B is 47
  // + 30 = 77 bytes long and covers them exactly.
  WriteBytes("ICONS.LIB", Concat(MakeLibrary({a}), std::vector<uint8_t>(77, 0xEE)));
  WriteBytes("B.ICN", b);
  ASSERT_EQ(RunVaultForTest({"-a", "icons", "b"}).exit_code, 0);
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({a, b}));
}

TEST_F(AddIconsTest, RefusesAMemberBeyondTheLargestCount) {
  auto tiny = MakeIcn("T.ICN", "", 0);
  // One below the limit: the first T brings the count to 65,535, and the second then finds the
  // library full.
  std::vector<uint8_t> full = LibraryHeaderBytes(65534);
  for (int i = 0; i < 65534; ++i) full.insert(full.end(), tiny.begin(), tiny.end());
  WriteBytes("FULL.LIB", full);
  WriteBytes("T.ICN", tiny);
  auto run = RunVaultForTest({"-a", "full", "t+t"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, Lines({kBanner, "", "Updating FULL.LIB", "", "Adding T.ICN. . .",
                               "File T.ICN not added: FULL.LIB already holds 65535 icons."}));
  auto bytes = ReadBytes("FULL.LIB");
  EXPECT_EQ(bytes.size(), full.size() + tiny.size());
  // The member count is in bytes 11 and 12 of the header; 65,535 is FF FF.
  EXPECT_EQ(bytes[11], 0xFF);
  EXPECT_EQ(bytes[12], 0xFF);
}

TEST_F(AddIconsTest, IconFileThatExistsButCannotBeOpenedIsAnnouncedThenStops) {
  auto a = MakeIcn("A.ICN", "a", 20);
  WriteBytes("A.ICN", a);
  WriteBytes("RO.ICN", MakeIcn("RO.ICN", "ro", 20));
  px::testing::RecordingFiles refusing;
  // Access denied is not a "not found" error and the path is a regular file, so ReadIconFile
  // returns the failure instead of a state.
  refusing.refuse_open = "RO.ICN";
  ScopedHostFiles host(refusing);
  for (std::string name : {"RO.ICN"}) {
    // Makes the run take the new library path, where KeepEmptyLibrary puts a zero count back
    // although A was already appended.
    std::filesystem::remove("ICONS.LIB");
    auto run = RunVaultForTest({"-a", "icons", "a+" + name + "+a"});
    EXPECT_EQ(run.exit_code, kDosAccessDenied) << name;
    EXPECT_EQ(run.place, "open " + name);
    EXPECT_EQ(run.output, Lines({kBanner, "", "Creating ICONS.LIB", "", "Adding A.ICN. . .",
                                 "Adding " + name + ". . ."}));
    auto bytes = ReadBytes("ICONS.LIB");
    ASSERT_GE(bytes.size(), 13u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 13), LibraryHeaderBytes(0))
        << "the count on disk keeps its old value";
  }
}

TEST_F(AddIconsTest, NonLibraryIsRefusedAndLeftAsItWas) {
  const std::vector<uint8_t> other(500, 'z');
  WriteBytes("ICONS.LIB", other);
  WriteBytes("A.ICN", MakeIcn("A.ICN", "a", 20));
  auto run = RunVaultForTest({"-a", "icons", "a"});
  EXPECT_EQ(run.exit_code, 1);
  // No blank line follows the heading, because AddIcons prints it only after the library has
  // opened.
  EXPECT_EQ(run.output,
            Lines({kBanner, "", "Updating ICONS.LIB", "ICONS.LIB is not an icon library."}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), other);
}

TEST_F(AddIconsTest, FailuresStopWithTheDosErrorAndChangeNothing) {
  auto library = MakeLibrary({MakeIcn("A.ICN", "a", 20)});
  WriteBytes("A.ICN", MakeIcn("A.ICN", "a", 20));
  WriteBytes("RO.LIB", library);
  ::chmod("RO.LIB", 0444);
  // The header still counts one member, whose last byte is now gone.
  auto truncated = library;
  truncated.pop_back();
  WriteBytes("CUT.LIB", truncated);
  struct Case {
    std::string library;
    int error;
    std::string place;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {{"ro", kDosAccessDenied, "open RO.LIB", library},
                        {"cut", kDosShortRead, "read CUT.LIB", truncated}};
  for (const Case& c : cases) {
    auto run = RunVaultForTest({"-a", c.library, "a"});
    EXPECT_EQ(run.exit_code, c.error);
    EXPECT_EQ(run.place, c.place);
    // The file name is what follows the space in place: "open RO.LIB" gives "RO.LIB".
    EXPECT_EQ(ReadBytes(c.place.substr(c.place.find(' ') + 1)), c.bytes);
  }
}

}  // namespace
}  // namespace px
