#include "platform/dos/temp_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

using TempFilesTest = px::testing::TempDirTest;

// A process id that no process has: one of a child that has ended.
pid_t EndedProcess() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(TempFileName, OwnerIsReadBackOnlyFromNamesOfThatForm) {
  EXPECT_EQ(TempFileOwner(TempFileName("ICONS.LIB", 1234)), 1234);
  EXPECT_EQ(TempFileOwner(TempFileName("A.ICN", 77, 63)), 77);
  EXPECT_EQ(TempFileOwner(TempFileName("x.y.z", 5)), 5);
  for (const char* other : {"ICONS.LIB", ".ICONS.LIB.12.tmp", ".12.pxtmp", "ICONS.LIB.12.pxtmp",
                            ".A.x12.pxtmp", ".A.12-.pxtmp", ".A.-3.pxtmp", ".A..pxtmp", ".pxtmp"}) {
    EXPECT_EQ(TempFileOwner(other), 0) << other;
  }
}

TEST_F(TempFilesTest, StaleFilesOfEndedProcessesGoOthersStay) {
  const pid_t gone = EndedProcess();
  const std::vector<std::string> stale = {TempFileName("A.LIB", gone),
                                          TempFileName("B.ICN", gone, 4)};
  const std::vector<std::string> kept = {TempFileName("C.LIB", ::getpid()),   // ours
                                         TempFileName("D.LIB", ::getppid()),  // alive
                                         "E.ICN", ".E.ICN.123.tmp"};
  for (const auto& name : stale) WriteBytes(name, {1});
  for (const auto& name : kept) WriteBytes(name, {1});
  std::filesystem::create_directory("sub");
  WriteBytes("sub/" + TempFileName("F.LIB", gone), {1});
  EXPECT_EQ(RemoveStaleTempFiles(""), 2);
  std::vector<std::string> left = kept;
  left.push_back("sub");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(Listing(), left);
  EXPECT_EQ(RemoveStaleTempFiles("sub"), 1);
  EXPECT_EQ(RemoveStaleTempFiles("sub/"), 0);
}

TEST_F(TempFilesTest, InterruptRemovesRegisteredFilesAndEndsBySignal) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t child = ::fork();
    if (child == 0) {
      InstallInterruptHandlers();
      WriteBytes(".A.tmp", {1});
      WriteBytes(".B.tmp", {1});
      WriteBytes(".C.tmp", {1});
      TempFileGuard a(".A.tmp");
      TempFileGuard b(".B.tmp");
      TempFileGuard c(".C.tmp");
      b.Release();  // renamed into place, say: no longer ours to remove
      ::raise(signal_number);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_EQ(Listing(), std::vector<std::string>{".B.tmp"}) << signal_number;
    std::filesystem::remove(".B.tmp");
  }
}

}  // namespace
}  // namespace px
