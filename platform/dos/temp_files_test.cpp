#include "platform/dos/temp_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/run_lock.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using TempFilesTest = px::testing::TempDirTest;

// A child process that creates path as its temporary file and holds it
// until it is killed; or, with end, ends at once, as a killed run leaves it.
pid_t RunHolding(const std::string& path, bool end) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = CreateHeldFile(path, O_RDWR | O_CLOEXEC, 0666);
    const char byte = fd >= 0 ? 1 : 0;
    static_cast<void>(::write(ready[1], &byte, 1));
    if (end) ::_exit(0);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  static_cast<void>(::read(ready[0], &byte, 1));
  ::close(ready[0]);
  if (end) ::waitpid(pid, nullptr, 0);
  return byte == 1 ? pid : -1;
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

TEST_F(TempFilesTest, AFileGoesOnlyWhenNoLiveRunHoldsIt) {
  // The process id in a name says nothing of its run: only the hold does.
  const int own = CreateHeldFile(TempFileName("OWN.LIB", ::getpid()), O_RDWR | O_CLOEXEC, 0666);
  ASSERT_GE(own, 0);
  const pid_t live = RunHolding(TempFileName("LIVE.LIB", 1), /*end=*/false);
  ASSERT_GT(live, 0);
  ASSERT_GT(RunHolding(TempFileName("ENDED.ICN", 2, 4), /*end=*/true), 0);
  struct Case {
    std::string name;
    bool stays;
  };
  const std::vector<Case> cases = {
      {TempFileName("OWN.LIB", ::getpid()), true},      // held by this run
      {TempFileName("LIVE.LIB", 1), true},              // held by another live run
      {TempFileName("ENDED.ICN", 2, 4), false},         // its run ended
      {TempFileName("ALIVE.LIB", ::getppid()), false},  // a live process id, held by none
      {TempFileName("SELF.LIB", ::getpid()), false},    // our id, held by none
      {"E.ICN", true},                                  // no temporary file's name
      {".E.ICN.123.tmp", true},
  };
  for (const Case& c : cases) {
    if (!Exists(c.name)) WriteBytes(c.name, {1});
  }
  std::filesystem::create_directory("sub");
  WriteBytes("sub/" + TempFileName("F.LIB", 3), {1});
  EXPECT_EQ(RemoveStaleTempFiles(""), 3);
  for (const Case& c : cases) EXPECT_EQ(Exists(c.name), c.stays) << c.name;
  EXPECT_EQ(RemoveStaleTempFiles("sub"), 1);
  EXPECT_EQ(RemoveStaleTempFiles("sub/"), 0);
  ::kill(live, SIGKILL);
  ::waitpid(live, nullptr, 0);
  EXPECT_EQ(RemoveStaleTempFiles(""), 1) << "its run killed, the file is stale";
  ::close(own);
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
