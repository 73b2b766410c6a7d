// --version and --help of every program: on standard output, exit code 0,
// nothing on standard error; for reglyph and pxvault only as the sole
// argument, so their usage texts and refusals stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/suite_version.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::RunProgram;

class VersionHelp : public px::testing::TempDirTest {};

TEST_F(VersionHelp, EveryProgramAnswersBothWords) {
  for (const std::string program : {"pixellary", "pixellary-play", "reglyph", "pxvault"}) {
    const auto version = RunProgram(program, {"--version"});
    EXPECT_EQ(version.exit_code, 0) << program;
    EXPECT_EQ(version.out, program + " " + std::string(kSuiteVersion) + "\n");
    EXPECT_EQ(version.err, "") << program;

    const auto help = RunProgram(program, {"--help"});
    EXPECT_EQ(help.exit_code, 0) << program;
    EXPECT_TRUE(help.out.starts_with("Usage: " + program + " ")) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << program;
    EXPECT_EQ(help.err, "") << program;
    EXPECT_TRUE(Listing().empty()) << program << " left files";
  }
}

TEST_F(VersionHelp, BesideOtherArgumentsTheWordsAreRefusedAsBefore) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    int exit_code;
    std::string out_part;  // on standard output
    std::string err_part;  // on standard error
  };
  const Case cases[] = {
      {"reglyph", {"--version", "A.ICS"}, 1, "", "unknown option \"--version\""},
      {"reglyph", {"--", "--help"}, 1, "Usage: REGLYPH <filename>", ""},
      {"pxvault", {"--help", "icons"}, 1, "Usage : PXVAULT [options]", ""},
      {"pxvault", {"--VERSION"}, 1, "Usage : PXVAULT [options]", ""},
  };
  for (const Case& c : cases) {
    const auto run = RunProgram(c.program, c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.program << " " << c.args[0];
    EXPECT_NE(run.out.find(c.out_part), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err_part), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace px
