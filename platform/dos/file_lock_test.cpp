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
// then holds the new file, not the old, whether it locks a handle of its own
// or the one it reads the file through.
TEST_F(FileLockTest, WaiterOfAReplacedFileLocksTheNewOne) {
  for (const bool through_file : {false, true}) {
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
    DosFile file;
    auto on_wait = [&] {
      ++waits;
      EXPECT_EQ(::write(go[1], &byte, 1), 1);
    };
    const DosResult locked = through_file
                                 ? lock.AcquireOpen(&file, "A.LIB", LockMode::kExclusive, on_wait)
                                 : lock.Acquire("A.LIB", LockMode::kExclusive, on_wait);
    ASSERT_EQ(locked.error(), kDosOk) << through_file;
    EXPECT_EQ(waits, 1) << through_file;
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The lock is on the file the name holds now: another lock on it fails.
    int fd = ::open("A.LIB", O_RDONLY);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << through_file;
    ::close(fd);
    EXPECT_EQ(ReadBytes("A.LIB"), std::vector<uint8_t>{2});
    if (through_file) {
      std::vector<uint8_t> read(1);
      ASSERT_TRUE(file.is_open());
      EXPECT_EQ(file.ReadExact(read).error(), kDosOk);
      EXPECT_EQ(read, std::vector<uint8_t>{2}) << "the handle is on the new file";
    }
    for (int end : {ready[0], ready[1], go[0], go[1]}) ::close(end);
  }
}

// A file its open for writing refuses is locked all the same, through a
// handle of the lock's own; the caller's stays closed, for its own open to
// meet the refusal. What cannot be locked at all fails as Acquire fails.
TEST_F(FileLockTest, AcquireOpenOfAFileTheOpenRefuses) {
  WriteBytes("RO.LIB", {1});
  ::chmod("RO.LIB", 0444);
  std::filesystem::create_directory("DIR.LIB");
  struct Case {
    std::string path;
    int error;
  };
  const Case cases[] = {
      {"RO.LIB", kDosOk},
      {"DIR.LIB", kDosNotRegularFile},
      {"MISSING.LIB", kDosFileNotFound},
  };
  for (const Case& c : cases) {
    FileLock lock;
    DosFile file;
    EXPECT_EQ(lock.AcquireOpen(&file, c.path, LockMode::kExclusive, {}).error(), c.error) << c.path;
    EXPECT_FALSE(file.is_open()) << c.path;
    EXPECT_EQ(lock.held(), c.error == kDosOk) << c.path;
  }
  int fd = ::open("RO.LIB", O_RDONLY);
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the lock went with its handle";
  ::close(fd);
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
