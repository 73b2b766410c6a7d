// pixellary and pixellary-play as processes: command lines, exit codes,
// standard output byte for byte, and the files a played script leaves. Run
// with no display, where the editor has no mouse.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace px {
namespace {

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::vector<std::string> NoDisplayEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
        entry.starts_with("SDL_VIDEODRIVER=")) {
      continue;
    }
    env.emplace_back(entry);
  }
  env.emplace_back("SDL_VIDEODRIVER=dummy");
  return env;
}

// Runs a program of the build with args, reading its two outputs to the end.
Outcome RunProgram(const std::string& name, const std::vector<std::string>& args) {
  Outcome outcome;
  const char* bin_dir = std::getenv("PX_BIN_DIR");
  if (bin_dir == nullptr) {
    ADD_FAILURE() << "PX_BIN_DIR is not set";
    return outcome;
  }
  const std::string program = std::string(bin_dir) + "/" + name;
  std::vector<std::string> env = NoDisplayEnvironment();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return outcome;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  int open_fds = 2;
  char buffer[4096];
  while (open_fds > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

class Pixellary : public px::testing::TempDirTest {
 protected:
  static void WriteText(const std::string& name, std::string_view text) {
    WriteBytes(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
};

TEST_F(Pixellary, HelpGoesToStandardOutput) {
  const Outcome help = RunProgram("pixellary", {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: pixellary [--adapter=NAME]\r\n")) << help.out;
  EXPECT_NE(help.out.find("pixellary-play"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

TEST_F(Pixellary, RefusesOtherArgumentsWithTheUsage) {
  for (const char* arg : {"ICON.ICS", "--adapter=tandy", "-h"}) {
    const Outcome refused = RunProgram("pixellary", {arg});
    EXPECT_EQ(refused.exit_code, 1) << arg;
    EXPECT_EQ(refused.out, "") << arg;
    EXPECT_TRUE(refused.err.starts_with("pixellary: ")) << refused.err;
    EXPECT_NE(refused.err.find("Usage: pixellary"), std::string::npos) << arg;
  }
}

TEST_F(Pixellary, WithoutADisplayItEndsForWantOfAMouse) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--adapter=herc"}}) {
    const Outcome run = RunProgram("pixellary", args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "PIXELMASON requires a mouse.\r\n");
    EXPECT_TRUE(Listing().empty());
  }
}

TEST_F(Pixellary, PlayRunsTheEditorUntilItQuits) {
  WriteText("demo.txt",
            "# paint a cell, save it, look, quit\n"
            "click 200 40\n"
            "key s\ntype demo\nkey enter\ntype A demo\nkey enter\n"
            "shot screen.png\n"
            "key q\ntype y\nkey enter\n");
  const Outcome play = RunProgram("pixellary-play", {"--adapter=ega", "demo.txt"});
  EXPECT_EQ(play.exit_code, 0) << play.err;
  EXPECT_EQ(play.out, "");
  EXPECT_EQ(ReadBytes("demo.ICS").size(), 2530u);
  EXPECT_EQ(ReadBytes("demo.ICN").size(), 47u + 6 + 4 * 4 * 26);
  const std::vector<uint8_t> png = ReadBytes("screen.png");
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

TEST_F(Pixellary, PlayEndsWith2WhenItCannotPlayTheScript) {
  WriteText("short.txt", "key 5\n");
  WriteText("bad.txt", "move 1 2\njump 3\n");
  struct Case {
    std::vector<std::string> args;
    const char* message_part;
  };
  const Case cases[] = {
      {{"short.txt"}, "short.txt"},
      {{"bad.txt"}, "line 2"},
      {{"missing.txt"}, "missing.txt"},
      {{}, "Usage: pixellary-play"},
      {{"--adapter=tandy", "short.txt"}, "tandy"},
  };
  for (const Case& c : cases) {
    const Outcome play = RunProgram("pixellary-play", c.args);
    EXPECT_EQ(play.exit_code, 2) << c.message_part;
    EXPECT_NE(play.err.find(c.message_part), std::string::npos) << play.err;
    EXPECT_EQ(play.out, "") << c.message_part;
  }
}

TEST_F(Pixellary, PlayWithoutAMouseGivesTheEditorsEnd) {
  WriteText("nomouse.txt", "nomouse\n");
  const Outcome play = RunProgram("pixellary-play", {"nomouse.txt"});
  EXPECT_EQ(play.exit_code, 1);
  EXPECT_EQ(play.out, "PIXELMASON requires a mouse.\r\n");
}

TEST_F(Pixellary, PlayHelp) {
  const Outcome help = RunProgram("pixellary-play", {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: pixellary-play [--adapter=NAME] SCRIPT\r\n"));
  EXPECT_NE(help.out.find("2 when"), std::string::npos);
}

}  // namespace
}  // namespace px
