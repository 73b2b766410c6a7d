// pixellary and pixellary-play as processes: command lines, exit codes,
// standard output byte for byte, and the files a played script leaves. Run
// with no display, where the editor has no mouse.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/editor_state.h"
#include "tests/support/process.h"

namespace px {
namespace {

using Outcome = px::testing::ProcessOutcome;
using px::testing::RunProgram;

using Pixellary = px::testing::EditorStateTest;

// Line ends are checked as CR LF. Standard error has to stay empty, since that is where refusals
// go.
TEST_F(Pixellary, HelpGoesToStandardOutput) {
  const Outcome help = RunProgram("pixellary", {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: pixellary [--adapter=NAME] [--recover | FILE.ICS]\r\n"))
      << help.out;
  EXPECT_NE(help.out.find("pixellary-play [--adapter=NAME] [--recover] SCRIPT"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

// One argument for each way of being wrong: a value on a flag that takes none, an unknown adapter,
// and a short form that is no alias. The exit code is 1 here, where pixellary-play gives 2.
TEST_F(Pixellary, RefusesOtherArgumentsWithTheUsage) {
  for (const char* arg : {"--recover=yes", "--adapter=tandy", "-h"}) {
    const Outcome refused = RunProgram("pixellary", {arg});
    EXPECT_EQ(refused.exit_code, 1) << arg;
    EXPECT_EQ(refused.out, "") << arg;
    EXPECT_TRUE(refused.err.starts_with("pixellary: ")) << refused.err;
    EXPECT_NE(refused.err.find("Usage: pixellary"), std::string::npos) << arg;
  }
}

// Naming a known adapter changes nothing, as the mouse is missing either way. The message goes to
// standard output, and the empty listing shows that no file is left behind.
TEST_F(Pixellary, WithoutADisplayItEndsForWantOfAMouse) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--adapter=herc"}}) {
    const Outcome run = RunProgram("pixellary", args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "PIXELMASON requires a mouse.\r\n");
    EXPECT_TRUE(Listing().empty());
  }
}

// Standard error says why there is no window: nothing names a display, or
// SDL's video driver is one that shows nothing.
TEST_F(Pixellary, WithoutADisplayStandardErrorSaysWhy) {
  // std::erase drops entries equal to the whole string, so this copy names neither a display nor a
  // driver. The second case keeps the dummy driver, which is then the reason given.
  std::vector<std::string> unset = px::testing::NoDisplayEnvironment();
  std::erase(unset, "SDL_VIDEODRIVER=dummy");
  struct Case {
    std::vector<std::string> env;
    const char* err;
  };
  const Case cases[] = {
      {unset, "pixellary: no display: DISPLAY is not set\n"},
      {px::testing::NoDisplayEnvironment(),
       "pixellary: no display: SDL's video driver is \"dummy\", which shows nothing\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = px::testing::RunProcess(px::testing::ProgramPath("pixellary"), {}, c.env);
    EXPECT_EQ(run.exit_code, 1) << c.err;
    EXPECT_EQ(run.out, "PIXELMASON requires a mouse.\r\n");
    EXPECT_EQ(run.err, c.err);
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
  // An ICS file has a fixed size whatever the icon's: 30 bytes of header and 50 x 50 cells.
  EXPECT_EQ(ReadBytes("demo.ICS").size(), 2530u);
  // 469 bytes: the 47-byte header, 6 bytes for two size words and a reserved word, then 26 rows of
  // four strips of 4 bytes.
  EXPECT_EQ(ReadBytes("demo.ICN").size(), 47u + 6 + 4 * 4 * 26);
  const std::vector<uint8_t> png = ReadBytes("screen.png");
  // Asserted first because the iterators below would run past the end of a shorter file. Byte 0 of
  // the signature is no letter; the next three are.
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

// One run is killed while it waits, then three more follow in the same folder: a plain start, a
// start with --recover, and a second --recover that finds nothing. Each depends on what the one
// before left.
TEST_F(Pixellary, AKilledEditorsStrokeComesBackWithRecover) {
  // Three cells of row 1, the readout moved to the centre's cell as at a
  // start, the screen, then polls enough to be killed during.
  WriteText("paint.txt",
            "shot start.png\n"
            "move 127 10\ndown left\nmove 138 10\nmove 149 10\nup\n"
            "wait 3\nmove 200 100\nwait 3\nmove 320 240\nwait 3\n"
            "shot painted.png\n"
            "wait 100000000\n");
  std::vector<std::string> env = px::testing::NoDisplayEnvironment();
  std::vector<char*> envp;
  // envp holds pointers into the strings of env, so env must not change before execve; the null
  // pointer ends the list.
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string play = px::testing::ProgramPath("pixellary-play");
  // The test forks for itself because it needs the process id to kill an editor that is still
  // running.
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    char* argv[] = {const_cast<char*>(play.c_str()), const_cast<char*>("paint.txt"), nullptr};
    ::execve(play.c_str(), argv, envp.data());
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  // The copy is asked for at the first pass after the stroke, before the shot.
  bool ready = false;
  // At most 3000 waits of 10 ms, about 30 seconds. Both signs are needed: the picture shows that
  // the stroke was drawn, the copy that it was kept.
  for (int i = 0; i < 3000 && !ready; ++i) {
    ready = Exists("painted.png") && Copies().size() == 1;
    if (!ready) ::usleep(10'000);
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  // The child is killed and reaped before readiness is asserted, so a timeout leaves no process
  // behind. A signal may interrupt waitpid, hence the retry.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(ready) << "no painted.png and recovery copy";
  // Death by SIGKILL proves that the editor was still running; one that had quit would have
  // removed its copy.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  const std::string copy = Copies().front();

  // An ordinary start tells of the copy, draws its first screen as always
  // and leaves the copy alone.
  WriteText("look.txt", "shot plain.png\nkey q\nkey y\nkey enter\n");
  const Outcome look = RunProgram("pixellary-play", {"look.txt"});
  EXPECT_EQ(look.exit_code, 0) << look.err;
  EXPECT_EQ(look.err, "pixellary-play: an unsaved icon of an earlier run is kept in " + state_ +
                          "/pixellary/" + copy + "; pixellary-play --recover opens it\n");
  EXPECT_EQ(ReadBytes("plain.png"), ReadBytes("start.png"));
  EXPECT_EQ(Copies(), std::vector<std::string>{copy});

  // --recover shows the stroke; its Quit removes the copy.
  WriteText("recover.txt", "wait 3\nshot recovered.png\nkey q\nkey y\nkey enter\n");
  const Outcome recovered = RunProgram("pixellary-play", {"--recover", "recover.txt"});
  EXPECT_EQ(recovered.exit_code, 0) << recovered.err;
  EXPECT_EQ(recovered.err, "");
  // recover.txt moves no pointer, so the two pictures agree only because paint.txt left its
  // readout where a start has it.
  EXPECT_EQ(ReadBytes("recovered.png"), ReadBytes("painted.png"));
  EXPECT_TRUE(Copies().empty());

  const Outcome none = RunProgram("pixellary-play", {"--recover", "recover.txt"});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_EQ(none.err, "pixellary-play: no unsaved icon to recover in " + state_ + "/pixellary\n");
}

TEST_F(Pixellary, PlayHelp) {
  const Outcome help = RunProgram("pixellary-play", {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(
      help.out.starts_with("Usage: pixellary-play [--adapter=NAME] [--recover] SCRIPT\r\n"));
  EXPECT_NE(help.out.find("2 when"), std::string::npos);
}

}  // namespace
}  // namespace px
