#include "platform/dos/file_lock.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos/dos_error.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using FileLockTest = px::testing::TempDirTest;

TEST_F(FileLockTest, WhatCannotBeLocked) {
  std::filesystem::create_directory("DIR.LIB");
  ::mkfifo("PIPE.LIB", 0600);
  struct Case {
    std::string path;
    int error;
  };
  const Case cases[] = {
      {"MISSING.LIB", kDosFileNotFound},
      {"nodir/A.LIB", kDosPathNotFound},
      {"DIR.LIB", kDosNotRegularFile},
      {"PIPE.LIB", kDosNotRegularFile},  // at once: the open does not wait for a writer
      {"/dev/null", kDosNotRegularFile},
  };
  for (const Case& c : cases) {
    FileLock lock;
    EXPECT_EQ(lock.Acquire(c.path, LockMode::kShared, {}).error(), c.error) << c.path;
    EXPECT_FALSE(lock.held()) << c.path;
  }
}

// A holder in another process renames a new file over the name once the
// waiter has said that it waits, then lets go: the waiter said so once, and
// then holds the new file, not the old.
TEST_F(FileLockTest, WaiterOfAReplacedFileLocksTheNewOne) {
  WriteBytes("A.LIB", {1});
  int ready[2];
  int go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    FileLock lock;
    if (!lock.Acquire("A.LIB", LockMode::kExclusive, {}).ok()) ::_exit(1);
    char byte = 1;
    if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(1);
    WriteBytes("new.tmp", {2});
    ::rename("new.tmp", "A.LIB");
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  int waits = 0;
  FileLock lock;
  auto on_wait = [&] {
    ++waits;
    EXPECT_EQ(::write(go[1], &byte, 1), 1);
  };
  ASSERT_EQ(lock.Acquire("A.LIB", LockMode::kExclusive, on_wait).error(), kDosOk);
  EXPECT_EQ(waits, 1);
  int status = 0;
  ::waitpid(holder, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The lock is on the file the name holds now: another lock on it fails.
  int fd = ::open("A.LIB", O_RDONLY);
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
  EXPECT_EQ(ReadBytes("A.LIB"), std::vector<uint8_t>{2});
  for (int end : {ready[0], ready[1], go[0], go[1]}) ::close(end);
}

TEST_F(FileLockTest, SharedLocksGoTogetherExclusiveWaits) {
  WriteBytes("A.LIB", {1});
  FileLock first;
  FileLock second;
  int waits = 0;
  ASSERT_EQ(first.Acquire("A.LIB", LockMode::kShared, [&] { ++waits; }).error(), kDosOk);
  ASSERT_EQ(second.Acquire("A.LIB", LockMode::kShared, [&] { ++waits; }).error(), kDosOk);
  EXPECT_EQ(waits, 0);
  int fd = ::open("A.LIB", O_RDONLY);
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "a writer must wait for the readers";
  first.Release();
  second.Release();
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
}

}  // namespace
}  // namespace px
