/*
 * Builds real links on disk and checks WriteTarget's answer for each name, then checks that
 * ReplaceFile acts on the same answer. The first test covers chains, loops and missing ends; the
 * second gives links to different owners in a sticky, world-writable folder, which takes root.
 */
#include "platform/dos/link_rule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/pending_file.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using LinkRuleTest = px::testing::TempDirTest;

TEST_F(LinkRuleTest, WhereAWriteGoesInFoldersOfOneUser) {
  WriteBytes("FILE", {1});
  std::filesystem::create_directory("real");
  WriteBytes("real/TARGET", {2});
  std::filesystem::create_symlink("real/TARGET", "LINK");
  std::filesystem::create_symlink("LINK", "CHAIN");
  std::filesystem::create_symlink("real/MISSING", "DANGLING");
  std::filesystem::create_symlink("LOOP2", "LOOP1");
  std::filesystem::create_symlink("LOOP1", "LOOP2");
  // A followed link comes back with its folder resolved by realpath, so the expected path is
  // canonical too; names that are no link come back as given.
  const std::string target = std::filesystem::canonical("real/TARGET").string();
  struct Case {
    const char* name;
    int error;
    std::string target;
  };
  // LOOP1 and LOOP2 lead to each other until WriteTarget has used up its 80 tries. In "nodir/NEW"
  // the folder cannot be opened, which counts as nothing there and returns the path unchanged.
  const Case cases[] = {
      {"FILE", kDosOk, "FILE"},           {"NEW", kDosOk, "NEW"},
      {"LINK", kDosOk, target},           {"CHAIN", kDosOk, target},
      {"DANGLING", kDosOk, "DANGLING"},   {"LOOP1", kDosPathNotFound, ""},
      {"nodir/NEW", kDosOk, "nodir/NEW"},
  };
  for (const Case& c : cases) {
    std::string written;
    EXPECT_EQ(WriteTarget(c.name, &written).error(), c.error) << c.name;
    if (c.error == kDosOk) {
      EXPECT_EQ(written, c.target) << c.name;
    }
  }
  // A link to nothing is replaced by the file written, as before links were judged.
  ASSERT_EQ(ReplaceFile("DANGLING", std::vector<uint8_t>{3}).error(), kDosOk);
  EXPECT_FALSE(std::filesystem::is_symlink("DANGLING"));
  EXPECT_EQ(ReadBytes("DANGLING"), (std::vector<uint8_t>{3}));
}

// Root is held to the rule as every user is: links are given to other users.
TEST_F(LinkRuleTest, AnotherUsersLinkInASharedFolderIsNotFollowedAnywhereInAChain) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  constexpr uid_t kFolderOwner = 65532;
  constexpr uid_t kOther = 65533;
  WriteBytes("victim", {1});
  const std::string victim = (dir_ / "victim").string();
  std::filesystem::create_directory("shared");
  // The folder's owner is neither root nor kOther, so OWNERS passes only as the folder owner's
  // link and MINE only as the runner's.
  ASSERT_EQ(::chown("shared", kFolderOwner, kFolderOwner), 0);
  ::chmod("shared", 01777);
  // lchown changes the link itself, where chown would follow it and change victim. A failed
  // ASSERT_EQ in here leaves the lambda, not the test.
  auto link = [](const std::string& to, const std::string& at, uid_t owner) {
    std::filesystem::create_symlink(to, at);
    ASSERT_EQ(::lchown(at.c_str(), owner, owner), 0);
  };
  link(victim, "shared/THEIRS", kOther);
  link(victim, "shared/OWNERS", kFolderOwner);
  link(victim, "shared/MINE", 0);
  // The first link passes as the runner's own, so the refusal must come from judging the second
  // one.
  link((dir_ / "shared/THEIRS").string(), "VIA", 0);  // a link of mine, to theirs
  struct Case {
    const char* name;
    int error;
  };
  const Case cases[] = {
      {"shared/THEIRS", kDosForeignLink},
      {"shared/OWNERS", kDosOk},
      {"shared/MINE", kDosOk},
      {"VIA", kDosForeignLink},
  };
  for (const Case& c : cases) {
    std::string written;
    EXPECT_EQ(WriteTarget(c.name, &written).error(), c.error) << c.name;
    if (c.error == kDosOk) {
      EXPECT_EQ(written, victim) << c.name;
    }
    // A followed link lets the 9 reach victim, while a refused one must leave its 1 in place.
    EXPECT_EQ(ReplaceFile(c.name, std::vector<uint8_t>{9}).error(), c.error) << c.name;
    if (c.error != kDosOk) {
      EXPECT_EQ(ReadBytes(victim), (std::vector<uint8_t>{1})) << c.name;
    }
    // Puts back the 1 that a followed link overwrote, so the next case starts alike.
    WriteBytes(victim, {1});
  }
  EXPECT_EQ(ForeignLinkLine("LINK.ICN"),
            "LINK.ICN is a link owned by another user in a shared folder; not written.");
  // Temporary files for victim are made beside it, so one left behind would show up here.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"VIA", "shared", "victim"}));
}

}  // namespace
}  // namespace px
