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

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using Outcome = px::testing::ProcessOutcome;
using px::testing::RunProgram;

class Pixellary : public px::testing::TempDirTest {
 protected:
  // Recovery copies go to the test's directory, never to the user's.
  void SetUp() override {
    TempDirTest::SetUp();
    state_ = (dir_ / "state").string();
    ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
  }

  static void WriteText(const std::string& name, std::string_view text) {
    WriteBytes(name, std::vector<uint8_t>(text.begin(), text.end()));
  }

  std::string state_;
};

TEST_F(Pixellary, HelpGoesToStandardOutput) {
  const Outcome help = RunProgram("pixellary", {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: pixellary [--adapter=NAME] [--recover | FILE.ICS]\r\n"))
      << help.out;
  EXPECT_NE(help.out.find("pixellary-play"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

TEST_F(Pixellary, RefusesOtherArgumentsWithTheUsage) {
  for (const char* arg : {"--recover=yes", "--adapter=tandy", "-h"}) {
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
  EXPECT_TRUE(
      help.out.starts_with("Usage: pixellary-play [--adapter=NAME] [--recover] SCRIPT\r\n"));
  EXPECT_NE(help.out.find("2 when"), std::string::npos);
}

}  // namespace
}  // namespace px
