// pxvault -a, -d and -x and reglyph interrupted with SIGINT or SIGTERM at
// random moments of their run, and pxpng export and import with SIGINT,
// SIGTERM or SIGHUP: each ends at once by that signal (or had finished),
// leaves the old or the new state of every file, and leaves no temporary
// file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "librarian/test_icons.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kMembers = 400;
constexpr int kTries = 4;  // for each program and signal
constexpr int kIcsFiles = 30;

Bytes ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Starts a program of the build with its output discarded.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args) {
  std::string path = px::testing::ProgramPath(program);
  std::vector<std::string> copies(args);
  std::vector<char*> argv = {path.data()};
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = px::testing::NoDisplayEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return status;
}

// One program run on a fresh copy of its files, to be interrupted.
struct Subject {
  std::string name;
  std::string program;
  std::vector<std::string> args;
};

class InterruptTest : public px::testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::vector<Bytes> members;
    for (int i = 0; i < kMembers; ++i) {
      members.push_back(
          MakeIcn("M" + std::to_string(i % 150) + ".ICN", "old", 1406, static_cast<uint8_t>(i)));
    }
    library_ = MakeLibrary(members);
    for (int i = 0; i < kMembers; ++i)
      members_.insert({"M" + std::to_string(i % 150) + ".ICN", members[i]});
    for (int i = 0; i < 40; ++i) {
      const std::string name = "N" + std::to_string(i) + ".ICN";
      WriteBytes(name, MakeIcn(name, "new", 1406, static_cast<uint8_t>(i)));
      added_ += (i != 0 ? "+" : "") + name;
    }
    Bytes ics(2530, 3);
    ics[0] = 40;  // width, 16-bit
    ics[1] = 0;
    ics[2] = 30;  // height, 16-bit
    ics[3] = 0;
    for (int i = 0; i < kIcsFiles; ++i) WriteBytes("S" + std::to_string(i) + ".ICS", ics);
  }

  // The files a run may change, put back as they were before it.
  void Restore() {
    WriteBytes("BIG.LIB", library_);
    for (const std::string& name : Listing()) {
      if (name.starts_with("M") || (name.starts_with("S") && name.ends_with(".ICN")))
        std::filesystem::remove(name);
    }
  }

  // Every file the run may change, by name.
  static std::map<std::string, Bytes> Snapshot() {
    std::map<std::string, Bytes> files;
    for (const std::string& name : Listing()) {
      if (name == "BIG.LIB" || name.starts_with("M") || name.ends_with(".ICN"))
        files[name] = ReadFile(name);
    }
    return files;
  }

  Bytes library_;
  std::set<std::pair<std::string, Bytes>> members_;  // name and bytes of each member
  std::string added_;
};

TEST_F(InterruptTest, OldOrNewAndNoTemporaryFileAfterAnInterruptAtAnyMoment) {
  const std::vector<Subject> subjects = {
      {"add", "pxvault", {"-a", "big", added_}},
      {"delete", "pxvault", {"-d", "big", "M0+M7+M149"}},
      {"extract and remove", "pxvault", {"-x", "big", "M1+M2+M3+M140"}},
      {"convert", "reglyph", {"S*.ICS"}},
  };
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int finished = 0;
  int interrupted = 0;
  for (const Subject& subject : subjects) {
    SCOPED_TRACE(subject.name);
    Restore();
    const auto before = Snapshot();
    const auto start = Clock::now();
    ASSERT_EQ(Wait(Spawn(subject.program, subject.args)), 0);
    const auto length = Clock::now() - start;
    const auto after = Snapshot();
    ASSERT_NE(before, after);
    std::uniform_int_distribution<long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(length).count() * 11 / 10);
    for (int signal_number : {SIGINT, SIGTERM}) {
      for (int attempt = 0; attempt < kTries; ++attempt) {
        Restore();
        const auto delay = std::chrono::microseconds(moment(random));
        SCOPED_TRACE("signal " + std::to_string(signal_number) + " after " +
                     std::to_string(delay.count()) + " us");
        const pid_t pid = Spawn(subject.program, subject.args);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(delay);
        ::kill(pid, signal_number);
        const int status = Wait(pid);
        const bool done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        EXPECT_TRUE(done || (WIFSIGNALED(status) && WTERMSIG(status) == signal_number))
            << "status " << status;
        ++(done ? finished : interrupted);
        // Each file as it was, or as the whole run leaves it; the library may
        // also hold uncounted bytes after its old members (an add cut short),
        // and a member file may hold an earlier member of its name (one
        // extraction of several done).
        const auto now = Snapshot();
        for (const auto& [name, bytes] : now) {
          auto old_file = before.find(name);
          auto new_file = after.find(name);
          const bool as_before = old_file != before.end() && old_file->second == bytes;
          const bool as_after = new_file != after.end() && new_file->second == bytes;
          const bool old_members = name == "BIG.LIB" && bytes.size() >= library_.size() &&
                                   std::equal(library_.begin(), library_.end(), bytes.begin());
          const bool a_member = members_.contains({name, bytes});
          EXPECT_TRUE(as_before || as_after || old_members || a_member) << name;
        }
        for (const auto& [name, bytes] : before) {
          EXPECT_TRUE(now.contains(name) || !after.contains(name)) << name << " lost";
        }
        for (const std::string& name : Listing()) {
          EXPECT_FALSE(name.ends_with(".pxtmp")) << name << " left behind";
        }
      }
    }
  }
  RecordProperty("finished", finished);
  RecordProperty("interrupted", interrupted);
  EXPECT_GT(interrupted, 0) << "no moment fell inside a run";
}

constexpr int kPngFiles = 5000;

// pxpng over 5,000 small icons, interrupted by each signal at a random
// moment; then killed outright, and a second run that finishes and leaves
// every file whole and no temporary file (the killed run's are swept).
// The files are kept in memory (/dev/shm) where there is one: what is
// tested is the run's ending, not the disk's flushes.
class PxpngInterruptTest : public px::testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (!std::filesystem::is_directory("/dev/shm")) return;
    memory_ = "/dev/shm/px_pxpng_interrupt_" + std::to_string(::getpid());
    std::filesystem::create_directories(memory_);
    std::filesystem::current_path(memory_);
  }
  void TearDown() override {
    std::filesystem::current_path(dir_);
    if (!memory_.empty()) std::filesystem::remove_all(memory_);
    TempDirTest::TearDown();
  }

  static std::vector<std::string> Temporaries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".pxtmp")) names.push_back(name);
    }
    return names;
  }
  static std::map<std::string, Bytes> Files(const std::string& dir) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      files[entry.path().filename().string()] = ReadFile(entry.path().string());
    }
    return files;
  }

  std::string memory_;
};

TEST_F(PxpngInterruptTest, EachSignalEndsItWithWholeFilesAndNoTemporaryFileThenARunFinishes) {
  std::filesystem::create_directories("ics");
  std::filesystem::create_directories("png");
  Bytes ics(2530, 0);
  ics[0] = 4;  // width, 16-bit
  ics[2] = 3;  // height, 16-bit
  std::vector<std::string> ics_args = {"export", "--out=png"};
  std::vector<std::string> png_args = {"import", "--out=back"};
  for (int i = 0; i < kPngFiles; ++i) {
    const std::string name = "I" + std::to_string(i);
    for (int cell = 0; cell < 12; ++cell) ics[30 + (cell / 3) * 50 + cell % 3] = (i >> cell) & 15;
    WriteBytes("ics/" + name + ".ICS", ics);
    ics_args.push_back("ics/" + name + ".ICS");
    png_args.push_back("png/" + name + ".png");
  }
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string out;
  } subjects[] = {{"export", ics_args, "png"}, {"import", png_args, "back"}};
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (const auto& subject : subjects) {
    SCOPED_TRACE(subject.name);
    std::filesystem::create_directories(subject.out);
    const auto start = Clock::now();
    ASSERT_EQ(Wait(Spawn("pxpng", subject.args)), 0);
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    const auto made = Files(subject.out);
    ASSERT_EQ(made.size(), static_cast<size_t>(kPngFiles));
    std::uniform_int_distribution<long> moment(0, length.count() * 9 / 10);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
      const auto delay = std::chrono::microseconds(moment(random));
      SCOPED_TRACE("signal " + std::to_string(signal_number) + " after " +
                   std::to_string(delay.count()) + " us");
      std::filesystem::remove_all(subject.out);
      std::filesystem::create_directories(subject.out);
      const pid_t pid = Spawn("pxpng", subject.args);
      ASSERT_GT(pid, 0);
      std::this_thread::sleep_for(delay);
      ::kill(pid, signal_number);
      const int status = Wait(pid);
      EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
                  (WIFSIGNALED(status) && WTERMSIG(status) == signal_number))
          << "status " << status;
      // Every file in place is whole; a kill may leave temporary files, an
      // interrupt none.
      for (const auto& [name, bytes] : Files(subject.out)) {
        if (name.ends_with(".pxtmp")) continue;
        EXPECT_TRUE(made.contains(name) && made.at(name) == bytes) << name;
      }
      if (signal_number != SIGKILL) {
        EXPECT_EQ(Temporaries(subject.out), std::vector<std::string>{});
      }
    }
    // After the kill: a second run finishes, every file whole, the killed
    // run's temporary files gone.
    ASSERT_EQ(Wait(Spawn("pxpng", subject.args)), 0);
    EXPECT_EQ(Files(subject.out), made);
  }
}

}  // namespace
}  // namespace px
