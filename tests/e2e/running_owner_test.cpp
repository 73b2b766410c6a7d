// What a live run holds in a folder it shares with other runs is its own:
// a temporary file is never another run's stale file, and an editor's
// recovery copy is never taken by --recover or told as an earlier run's,
// also when the run is in another PID namespace, where its process id names
// another process or none here. Once the run has ended, what it left is
// stale again: removed, or recovered.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/pending_file.h"
#include "platform/dos/temp_files.h"
#include "tests/support/editor_state.h"
#include "tests/support/process.h"

namespace px {
namespace {

using Outcome = px::testing::ProcessOutcome;
using px::testing::RunProgram;

// A process id that no process has here: that of a child that has ended.
pid_t EndedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

bool ReadByte(int fd) {
  char byte = 0;
  ssize_t n = 0;
  do {
    n = ::read(fd, &byte, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1;
}

void WriteByte(int fd) {
  const char byte = 1;
  static_cast<void>(::write(fd, &byte, 1));
}

// A run of body in a process whose id in its own PID namespace is ns_pid
// (other_namespace), or an ordinary child. Its exit code is body's.
class ChildRun {
 public:
  // False (and the reason in why) when a PID namespace cannot be made here.
  bool Start(bool other_namespace, pid_t ns_pid, const std::function<int()>& body,
             std::string* why) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(report[0]);
      if (!other_namespace) ::_exit(body());
      // unshare applies to the children: the first is the namespace's init,
      // which sets the id its own child gets there.
      if (::unshare(CLONE_NEWPID) != 0) ::_exit(101);
      const pid_t init = ::fork();
      if (init == 0) {
        const std::string last = std::to_string(ns_pid - 1);
        const int fd = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
        if (fd < 0 || ::write(fd, last.data(), last.size()) != static_cast<ssize_t>(last.size()))
          ::_exit(102);
        ::close(fd);
        const pid_t child = ::fork();
        if (child == 0) ::_exit(::getpid() == ns_pid ? body() : 103);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
      }
      // The parent learns the init's id here, to end the namespace by it.
      static_cast<void>(::write(report[1], &init, sizeof init));
      int status = 0;
      ::waitpid(init, &status, 0);
      ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    ::close(report[1]);
    killed_ = pid_;
    if (other_namespace) {
      pid_t init = 0;
      if (::read(report[0], &init, sizeof init) != sizeof init) {
        ::close(report[0]);
        const int code = Wait();
        *why = code == 101   ? "unshare(CLONE_NEWPID) is not permitted here"
               : code == 102 ? "ns_last_pid cannot be written here"
                             : "no PID namespace (" + std::to_string(code) + ")";
        return false;
      }
      killed_ = init;  // its end ends every process of the namespace
    }
    ::close(report[0]);
    return true;
  }
  void Kill() const { ::kill(killed_, SIGKILL); }
  int Wait() const {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  pid_t killed_ = -1;
};

using RunningOwner = px::testing::EditorStateTest;

// An ICS file of 2 x 2 cells, for reglyph to convert.
std::vector<uint8_t> SmallIcs() {
  std::vector<uint8_t> bytes(2530, 0);
  bytes[0] = 2;
  bytes[2] = 2;
  return bytes;
}

TEST_F(RunningOwner, ATemporaryFileOfALiveRunOutlivesEverySweep) {
  WriteBytes("A.ICS", SmallIcs());
  WriteText("quit.txt", "key q\nkey y\nkey enter\n");
  for (const bool other_namespace : {false, true}) {
    SCOPED_TRACE(other_namespace ? "in another PID namespace" : "in this one");
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    // The holder's temporary file is named for an id that no process has here.
    const pid_t ns_pid = EndedProcess();
    ChildRun holder;
    std::string why;
    const bool started = holder.Start(
        other_namespace, ns_pid,
        [&] {
          PendingFile file;
          if (!file.Begin("HELD.ICN").ok()) return 10;
          WriteByte(ready[1]);
          if (!ReadByte(go[0])) return 11;
          if (!file.file().WriteExact(std::vector<uint8_t>{1, 2, 3}).ok()) return 12;
          return file.Commit().error();
        },
        &why);
    ::close(ready[1]);
    ::close(go[0]);
    if (!started) {
      ::close(ready[0]);
      ::close(go[1]);
      GTEST_SKIP() << why;
    }
    ASSERT_TRUE(ReadByte(ready[0]));
    ::close(ready[0]);
    // Every program that sweeps this folder at its start.
    const struct {
      const char* program;
      std::vector<std::string> args;
    } sweeps[] = {
        {"reglyph", {"A.ICS"}}, {"pxvault", {"-a", "L", "A"}}, {"pixellary-play", {"quit.txt"}}};
    for (const auto& sweep : sweeps) {
      const Outcome run = RunProgram(sweep.program, sweep.args);
      EXPECT_EQ(run.exit_code, 0) << sweep.program << ": " << run.out << run.err;
    }
    WriteByte(go[1]);
    ::close(go[1]);
    EXPECT_EQ(holder.Wait(), 0) << "its rename found its temporary file";
    EXPECT_EQ(ReadBytes("HELD.ICN"), (std::vector<uint8_t>{1, 2, 3}));
    std::filesystem::remove("HELD.ICN");
    std::filesystem::remove("L.LIB");
  }

  // A run killed while it holds the file leaves it stale: the next sweep
  // removes it.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  ChildRun killed;
  std::string why;
  ASSERT_TRUE(killed.Start(
      false, 0,
      [&] {
        PendingFile file;
        if (!file.Begin("LEFT.ICN").ok()) return 10;
        WriteByte(ready[1]);
        ::pause();
        return 0;
      },
      &why));
  ::close(ready[1]);
  ASSERT_TRUE(ReadByte(ready[0]));
  ::close(ready[0]);
  killed.Kill();
  killed.Wait();
  const std::vector<std::string> left = Listing();
  EXPECT_EQ(std::count_if(left.begin(), left.end(),
                          [](const std::string& name) { return name.ends_with(".pxtmp"); }),
            1);
  EXPECT_EQ(RunProgram("reglyph", {"A.ICS"}).exit_code, 0);
  for (const std::string& name : Listing()) EXPECT_FALSE(name.ends_with(".pxtmp")) << name;
}

TEST_F(RunningOwner, ARunningEditorsCopyIsNotTakenAndAnEndedOnesIs) {
  WriteText("paint.txt",
            "move 127 10\ndown left\nmove 138 10\nup\n"
            "wait 3\nmove 320 240\nwait 3\nshot painted.png\nwait 100000000\n");
  WriteText("look.txt", "key q\nkey y\nkey enter\n");
  WriteText("recover.txt", "wait 3\nshot recovered.png\nkey q\nkey y\nkey enter\n");
  const std::string play = px::testing::ProgramPath("pixellary-play");
  std::vector<std::string> env = px::testing::NoDisplayEnvironment();
  for (const bool other_namespace : {false, true}) {
    SCOPED_TRACE(other_namespace ? "in another PID namespace" : "in this one");
    ChildRun editor;
    std::string why;
    const bool started = editor.Start(
        other_namespace, EndedProcess(),
        [&] {
          std::vector<char*> envp;
          for (std::string& entry : env) envp.push_back(entry.data());
          envp.push_back(nullptr);
          const int null = ::open("/dev/null", O_WRONLY);
          ::dup2(null, 1);
          ::dup2(null, 2);
          char* argv[] = {const_cast<char*>(play.c_str()), const_cast<char*>("paint.txt"), nullptr};
          ::execve(play.c_str(), argv, envp.data());
          return 127;
        },
        &why);
    if (!started) GTEST_SKIP() << why;
    bool ready = false;
    for (int i = 0; i < 3000 && !ready; ++i) {
      ready = Exists("painted.png") && Copies().size() == 1;
      if (!ready) ::usleep(10'000);
    }
    if (!ready) editor.Kill();
    ASSERT_TRUE(ready) << "no painted.png and recovery copy";
    const std::vector<std::string> copies = Copies();

    // While it runs: --recover leaves it, an ordinary start does not tell it.
    const Outcome refused = RunProgram("pixellary-play", {"--recover", "recover.txt"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, "pixellary-play: the unsaved icon of a running editor is not taken\n");
    const Outcome look = RunProgram("pixellary-play", {"look.txt"});
    EXPECT_EQ(look.exit_code, 0);
    EXPECT_EQ(look.err, "");
    EXPECT_EQ(Copies(), copies);

    // Ended: the copy is an earlier run's, and --recover takes it.
    editor.Kill();
    editor.Wait();
    const Outcome told = RunProgram("pixellary-play", {"look.txt"});
    EXPECT_NE(told.err.find("an unsaved icon of an earlier run is kept in"), std::string::npos)
        << told.err;
    const Outcome recovered = RunProgram("pixellary-play", {"--recover", "recover.txt"});
    EXPECT_EQ(recovered.exit_code, 0) << recovered.err;
    EXPECT_EQ(ReadBytes("recovered.png"), ReadBytes("painted.png"));
    EXPECT_TRUE(Copies().empty());
    std::filesystem::remove("painted.png");
    std::filesystem::remove("recovered.png");
  }
  // Quit took the claims with the copies.
  for (const auto& entry : std::filesystem::directory_iterator(state_ + "/pixellary"))
    ADD_FAILURE() << "left: " << entry.path();
}

}  // namespace
}  // namespace px
