#include "platform/dos/run_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/temp_dir.h"

// The locks are per open file description: two descriptors of one process
// meet as two runs would.
namespace px {
namespace {

using RunLockTest = px::testing::TempDirTest;

TEST_F(RunLockTest, ACreatedFileIsHeldAndOnlyAnUnheldOneIsReplaced) {
  WriteBytes("stale", {1, 2});
  const int fd = CreateHeldFile("stale", O_RDWR | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0) << "a file no run holds is replaced";
  EXPECT_EQ(std::filesystem::file_size("stale"), 0u);
  EXPECT_TRUE(HeldByLiveRun("stale"));
  EXPECT_EQ(CreateHeldFile("stale", O_RDWR | O_CLOEXEC, 0666), -1) << "held: not taken";
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(RemoveUnlessHeld("stale"));
  EXPECT_TRUE(Exists("stale"));
  ::close(fd);
  EXPECT_FALSE(HeldByLiveRun("stale"));
  EXPECT_TRUE(RemoveUnlessHeld("stale"));
  EXPECT_FALSE(Exists("stale"));
  EXPECT_FALSE(RemoveUnlessHeld("stale")) << "nothing there";
  std::filesystem::create_directory("dir");
  EXPECT_FALSE(RemoveUnlessHeld("dir")) << "only regular files";
}

TEST_F(RunLockTest, AFileRemovedBeforeItsLockIsNotHeld) {
  // A sweep that came between the create and the lock: the name no longer
  // names the file, and the creator makes it again.
  const int fd = ::open("t", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  std::filesystem::remove("t");
  EXPECT_FALSE(HoldNewFile(fd, "t"));
  WriteBytes("t", {1});
  EXPECT_FALSE(HoldNewFile(fd, "t")) << "another file of that name";
  ::close(fd);
}

TEST_F(RunLockTest, AClaimIsOneRunsAtATimeAndGoesWithIt) {
  RunClaim first;
  RunClaim second;
  EXPECT_EQ(first.Take("c.lock"), RunClaim::Outcome::kHeld);
  EXPECT_TRUE(HeldByLiveRun("c.lock"));
  EXPECT_EQ(second.Take("c.lock"), RunClaim::Outcome::kTaken);
  EXPECT_FALSE(second.held());
  EXPECT_FALSE(RemoveUnlessHeld("c.lock"));

  RunClaim moved = std::move(first);
  EXPECT_TRUE(moved.held());
  EXPECT_EQ(second.Take("c.lock"), RunClaim::Outcome::kTaken) << "moved, still held";
  moved.Release(false);
  EXPECT_TRUE(Exists("c.lock"));
  EXPECT_EQ(second.Take("c.lock"), RunClaim::Outcome::kHeld) << "left by its run: taken over";
  second.Release(true);
  EXPECT_FALSE(Exists("c.lock"));
  EXPECT_EQ(second.Take("none/c.lock"), RunClaim::Outcome::kFailed);
}

}  // namespace
}  // namespace px
