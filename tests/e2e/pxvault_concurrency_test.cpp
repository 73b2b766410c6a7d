// Many pxvault runs on one library at once, and runs on two libraries of one
// directory at once: every add and every delete is applied, the library walks
// whole, every run ends with exit code 0, and a run that had to wait says so
// once on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "librarian/test_icons.h"
#include "tests/e2e/vault_process.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using px::testing::SpawnPxvault;
using px::testing::WaitExit;
using Bytes = std::vector<uint8_t>;

constexpr int kRuns = 20;
constexpr int kRounds = 3;

class PxvaultConcurrencyTest : public px::testing::TempDirTest {
 protected:
  // Starts every command at once, then waits for all: each must exit with 0
  // and write nothing to standard error but one waiting line.
  static void RunTogether(const std::vector<std::vector<std::string>>& commands,
                          const std::string& library) {
    std::vector<pid_t> pids;
    std::vector<std::string> errs;
    for (size_t i = 0; i < commands.size(); ++i) {
      errs.push_back("err" + std::to_string(i) + ".txt");
      int fd = ::open(errs.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      pids.push_back(SpawnPxvault(commands[i], -1, fd));
      ::close(fd);
    }
    const std::string waiting = "pxvault: " + library + " is in use by another run; waiting\n";
    for (size_t i = 0; i < pids.size(); ++i) {
      ASSERT_GT(pids[i], 0);
      EXPECT_EQ(WaitExit(pids[i]), 0) << commands[i][0] << " " << commands[i][2];
      Bytes err = ReadBytes(errs[i]);
      const std::string text(err.begin(), err.end());
      EXPECT_TRUE(text.empty() || text == waiting) << text;
      std::filesystem::remove(errs[i]);
    }
  }

  // The members' names in library order, walking the file by its own sizes:
  // the walk must end exactly at the end of the file, after count members.
  static std::vector<std::string> Walk(const Bytes& library) {
    std::vector<std::string> names;
    if (library.size() < 13) {
      ADD_FAILURE() << "no header";
      return names;
    }
    const size_t count = library[11] | (library[12] << 8);
    size_t at = 13;
    for (size_t i = 0; i < count && at + 47 <= library.size(); ++i) {
      names.emplace_back(reinterpret_cast<const char*>(&library[at + 5]), library[at + 4]);
      const uint32_t image = library[at + 43] | (library[at + 44] << 8) | (library[at + 45] << 16) |
                             (library[at + 46] << 24);
      at += 47 + image;
    }
    EXPECT_EQ(names.size(), count) << "the count runs past the members";
    EXPECT_EQ(at, library.size()) << "bytes beyond the counted members";
    return names;
  }

  static std::string Name(char letter, int i) { return letter + std::to_string(i) + ".ICN"; }
};

TEST_F(PxvaultConcurrencyTest, TwentyAddsThenTwentyDeletesAtOnceAreAllApplied) {
  std::vector<Bytes> kept;
  for (int i = 0; i < 4; ++i) kept.push_back(MakeIcn(Name('K', i), "kept", 300, 9));
  for (int i = 0; i < kRuns; ++i) WriteBytes(Name('F', i), MakeIcn(Name('F', i), "new", 900, 1));
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Every other round starts with no library: one of the adds creates it.
    if (round % 2 == 0) {
      std::filesystem::remove("ICONS.LIB");
    } else {
      WriteBytes("ICONS.LIB", MakeLibrary(kept));
    }
    std::vector<std::vector<std::string>> adds;
    for (int i = 0; i < kRuns; ++i) adds.push_back({"-a", "icons", Name('F', i)});
    RunTogether(adds, "ICONS.LIB");
    std::vector<std::string> names = Walk(ReadBytes("ICONS.LIB"));
    std::set<std::string> expected;
    for (int i = 0; i < kRuns; ++i) expected.insert(Name('F', i));
    if (round % 2 == 1) {
      ASSERT_GE(names.size(), 4u);
      EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
                (std::vector<std::string>{"K0.ICN", "K1.ICN", "K2.ICN", "K3.ICN"}));
      names.erase(names.begin(), names.begin() + 4);
    }
    EXPECT_EQ(names.size(), expected.size()) << "an add went missing or came twice";
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);

    std::vector<std::vector<std::string>> deletes;
    for (int i = 0; i < kRuns; ++i) deletes.push_back({"-d", "icons", Name('F', i)});
    RunTogether(deletes, "ICONS.LIB");
    EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary(round % 2 == 1 ? kept : std::vector<Bytes>{}));
    EXPECT_EQ(Listing(), [] {
      std::vector<std::string> files{"ICONS.LIB"};
      for (int i = 0; i < kRuns; ++i) files.push_back(Name('F', i));
      std::sort(files.begin(), files.end());
      return files;
    }()) << "no temporary file left";
  }
}

TEST_F(PxvaultConcurrencyTest, DeletesOnTwoLibrariesOfOneDirectoryKeepToTheirOwn) {
  std::vector<Bytes> a;
  std::vector<Bytes> b;
  for (int i = 0; i < 40; ++i) {
    a.push_back(MakeIcn(Name('A', i), "in a", 1406, 1));
    b.push_back(MakeIcn(Name('B', i), "in b", 1406, 2));
  }
  for (int round = 0; round < kRounds * 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteBytes("A.LIB", MakeLibrary(a));
    WriteBytes("B.LIB", MakeLibrary(b));
    RunTogether({{"-d", "a", "A0+A39"}, {"-d", "b", "B1"}}, "");
    EXPECT_EQ(ReadBytes("A.LIB"), MakeLibrary(std::vector<Bytes>(a.begin() + 1, a.end() - 1)));
    std::vector<Bytes> b_left = b;
    b_left.erase(b_left.begin() + 1);
    EXPECT_EQ(ReadBytes("B.LIB"), MakeLibrary(b_left));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"A.LIB", "B.LIB"}));
  }
}

// A run that finds the library locked says so once and waits; Ctrl+C (SIGINT)
// ends the wait at once, with the library as it was and nothing left behind.
TEST_F(PxvaultConcurrencyTest, InterruptEndsTheWaitForALockedLibrary) {
  const Bytes library = MakeLibrary({MakeIcn("A.ICN", "a", 100), MakeIcn("B.ICN", "b", 100)});
  WriteBytes("ICONS.LIB", library);
  const int held = ::open("ICONS.LIB", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_SH), 0);  // as a listing in another process would
  int err[2];
  ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
  const pid_t pid = SpawnPxvault({"-d", "icons", "a"}, -1, err[1]);
  ::close(err[1]);
  ASSERT_GT(pid, 0);
  const std::string waiting = "pxvault: ICONS.LIB is in use by another run; waiting\n";
  std::string said;
  char buffer[256];
  while (said.size() < waiting.size()) {
    const ssize_t n = ::read(err[0], buffer, sizeof buffer);
    if (n <= 0) break;
    said.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_EQ(said, waiting);
  ::kill(pid, SIGINT);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  ::close(err[0]);
  ::close(held);
  EXPECT_EQ(ReadBytes("ICONS.LIB"), library);
  EXPECT_EQ(Listing(), std::vector<std::string>{"ICONS.LIB"});
}

}  // namespace
}  // namespace px
