/*
 * Checks replacement through a temporary file, both in one call with ReplaceFile and step by step
 * with PendingFile. Each case compares the target's bytes and the directory listing, where a
 * forgotten temporary file would show up.
 */
#include "platform/pending_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

using DosFilesTest = px::testing::TempDirTest;

TEST_F(DosFilesTest, ReplaceFileIsAtomicAndLeavesNoTemporaryFile) {
  WriteBytes("Target.ICN", {9, 9, 9});
  // The upper-case name has to find the mixed-case file, and the listing below shows that its
  // spelling on disk is kept.
  ASSERT_EQ(ReplaceFile("TARGET.ICN", std::vector<uint8_t>{1, 2}), kDosOk);
  EXPECT_EQ(ReadBytes("Target.ICN"), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"Target.ICN"}));

  ::chmod("Target.ICN", 0444);
  // Begin refuses a read-only target before it creates anything, so content and listing stay as
  // they were.
  EXPECT_EQ(ReplaceFile("TARGET.ICN", std::vector<uint8_t>{3}), kDosAccessDenied);
  EXPECT_EQ(ReadBytes("Target.ICN"), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"Target.ICN"}));
}

TEST_F(DosFilesTest, PendingFileWithoutCommitLeavesTheTargetAlone) {
  WriteBytes("LIB.LIB", {1});
  {
    // This scope ends without Commit, so the destructor has to remove the temporary file.
    PendingFile pending;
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

}  // namespace
}  // namespace px
