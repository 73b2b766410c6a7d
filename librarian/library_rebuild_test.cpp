/*
 * Runs rebuilds on real files and looks at the library's bytes, the number of members removed and
 * what else is left in the directory. Rebuild opens the library and drops members by name, so a
 * name that occurs twice loses both. Expected contents come from MakeLibrary with the kept
 * members, which checks the header's count along with the copied bytes. Where nothing matches or
 * the walk fails, the original bytes must still be there.
 */
#include "librarian/library_rebuild.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "librarian/test_icons.h"
#include "platform/dos/temp_files.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using LibraryRebuildTest = px::testing::TempDirTest;

// Rebuilds name without the members whose names are in drop.
DosResult Rebuild(const std::string& name, const std::vector<std::string>& drop, int* removed) {
  LibraryReader reader(name);
  if (DosResult status = reader.Open(name); !status.ok()) return status;
  // On success RebuildLibrary closes the reader itself, so there is no Close here.
  return RebuildLibrary(
      reader, name,
      [&](const LibraryMember& member) {
        return std::find(drop.begin(), drop.end(), member.name()) != drop.end();
      },
      removed);
}

TEST_F(LibraryRebuildTest, KeepsTheOthersInTheirOrder) {
  auto a = MakeIcn("A.ICN", "a", 10);
  auto b = MakeIcn("B.ICN", "b", 20, 2);
  // The second A.ICN stands apart from the first, so the runs copied are the header, then B, then
  // C.
  auto a2 = MakeIcn("A.ICN", "a again", 30, 3);
  auto c = MakeIcn("C.ICN", "", 40, 4);
  WriteBytes("T.LIB", MakeLibrary({a, b, a2, c}));
  int removed = 0;
  ASSERT_TRUE(Rebuild("T.LIB", {"A.ICN"}, &removed).ok());
  EXPECT_EQ(removed, 2) << "every member of the name";
  EXPECT_EQ(ReadBytes("T.LIB"), MakeLibrary({b, c}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"T.LIB"})) << "no temporary file left";
}

TEST_F(LibraryRebuildTest, KeptRunsBetweenDroppedMembersAnywhere) {
  // Members of different sizes, so a run copied from a wrong offset shows.
  std::vector<std::vector<uint8_t>> members;
  for (int i = 0; i < 6; ++i) {
    // The image sizes are 10, 47, 84, 121, 158 and 195 bytes.
    members.push_back(
        MakeIcn("M" + std::to_string(i) + ".ICN", "m", 10 + 37 * i, static_cast<uint8_t>(i)));
  }
  // Dropping 0 makes the first run the bare header, and dropping 5 makes the last run empty. The
  // neighbours 2 and 3 give an empty run between them, while 1 and 3 leave a single member there.
  const std::vector<std::vector<int>> drops = {{0}, {5}, {0, 5}, {2, 3}, {1, 3}, {0, 1, 2, 4, 5}};
  for (const auto& drop : drops) {
    WriteBytes("T.LIB", MakeLibrary(members));
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> kept;
    for (int i = 0; i < 6; ++i) {
      if (std::find(drop.begin(), drop.end(), i) != drop.end()) {
        names.push_back("M" + std::to_string(i) + ".ICN");
      } else {
        kept.push_back(members[static_cast<size_t>(i)]);
      }
    }
    int removed = 0;
    ASSERT_TRUE(Rebuild("T.LIB", names, &removed).ok());
    EXPECT_EQ(removed, static_cast<int>(drop.size()));
    EXPECT_EQ(ReadBytes("T.LIB"), MakeLibrary(kept)) << "dropping " << names.front() << "...";
  }
}

TEST_F(LibraryRebuildTest, RemovingEveryMemberLeavesTheHeader) {
  WriteBytes("T.LIB", MakeLibrary({MakeIcn("A.ICN", "a", 10), MakeIcn("B.ICN", "b", 10)}));
  int removed = 0;
  ASSERT_TRUE(Rebuild("T.LIB", {"A.ICN", "B.ICN"}, &removed).ok());
  EXPECT_EQ(removed, 2);
  // The 13 header bytes are copied with the first run, and their count is then overwritten with 0.
  EXPECT_EQ(ReadBytes("T.LIB"), MakeLibrary({}));
}

TEST_F(LibraryRebuildTest, NoMatchLeavesTheLibraryUntouched) {
  // Bytes beyond the counted members survive too: the file is not rewritten.
  auto bytes = MakeLibrary({MakeIcn("A.ICN", "a", 10)});
  bytes.push_back(0x77);
  WriteBytes("T.LIB", bytes);
  // The write time would give away even a rewrite with the same bytes.
  auto before = std::filesystem::last_write_time("T.LIB");
  int removed = 0;
  ASSERT_TRUE(Rebuild("T.LIB", {"Z.ICN"}, &removed).ok());
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(ReadBytes("T.LIB"), bytes);
  EXPECT_EQ(std::filesystem::last_write_time("T.LIB"), before);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"T.LIB"}));
}

TEST_F(LibraryRebuildTest, TruncatedLibraryStaysAsItWas) {
  auto bytes = MakeLibrary({MakeIcn("A.ICN", "a", 10), MakeIcn("B.ICN", "b", 500)});
  bytes.resize(bytes.size() - 1);
  WriteBytes("T.LIB", bytes);
  int removed = 0;
  // A is dropped and the run before it copied before the walk reaches the missing last byte of B,
  // so a temporary file with content exists when the failure comes.
  DosResult status = Rebuild("T.LIB", {"A.ICN"}, &removed);
  EXPECT_EQ(status.error(), kDosShortRead);
  // The place names the library and not the temporary file, since it was the source that ran out.
  EXPECT_EQ(status.place(), "read T.LIB");
  EXPECT_EQ(ReadBytes("T.LIB"), bytes);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"T.LIB"})) << "the partial temporary file is gone";
}

TEST_F(LibraryRebuildTest, TemporaryFileLivesBesideTheLibrary) {
  std::filesystem::create_directory("sub");
  WriteBytes("sub/T.LIB", MakeLibrary({MakeIcn("A.ICN", "a", 10), MakeIcn("B.ICN", "b", 10)}));
  WriteBytes("$$$$$$$$.ID", {42});  // someone else's file in the current directory
  int removed = 0;
  // The temporary name is built from the part after the last slash, T.LIB, so a library outside
  // the current directory has to work too.
  ASSERT_TRUE(Rebuild("sub/T.LIB", {"A.ICN"}, &removed).ok());
  EXPECT_EQ(ReadBytes("sub/T.LIB"), MakeLibrary({MakeIcn("B.ICN", "b", 10)}));
  EXPECT_EQ(ReadBytes("$$$$$$$$.ID"), std::vector<uint8_t>{42});
  EXPECT_FALSE(Exists("sub/$$$$$$$$.ID"));
}

TEST_F(LibraryRebuildTest, OldTemporaryFileIsOverwritten) {
  WriteBytes("T.LIB", MakeLibrary({MakeIcn("A.ICN", "a", 10), MakeIcn("B.ICN", "b", 10)}));
  // What a killed run of the same process id would have left.
  const std::string stale = TempFileName("T.LIB", ::getpid());
  // At 5000 bytes the stale file is far longer than the rebuilt library's 13 + 57 = 70, so any of
  // its bytes left behind would show in the comparison.
  WriteBytes(stale, std::vector<uint8_t>(5000, 1));
  WriteBytes("$$$$$$$$.ID", std::vector<uint8_t>(5000, 1));
  int removed = 0;
  ASSERT_TRUE(Rebuild("T.LIB", {"B.ICN"}, &removed).ok());
  EXPECT_EQ(ReadBytes("T.LIB"), MakeLibrary({MakeIcn("A.ICN", "a", 10)}));
  // The stale file is gone from the listing because the rebuild takes over its name and then
  // renames that file to T.LIB.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"$$$$$$$$.ID", "T.LIB"}))
      << "the old suite's temporary name is someone else's file now";
}

}  // namespace
}  // namespace px
