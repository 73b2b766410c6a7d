#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

// A fresh directory for a test whose programs run as user nobody, with no
// display and the editor's recovery copies in the test's directory; skipped
// with the reason where that cannot be (not root, no setpriv).
namespace px::testing {

class OtherUserTest : public TempDirTest {
 protected:
  static constexpr uid_t kRunner = 65534;  // nobody

  void SetUp() override {
    TempDirTest::SetUp();
    const std::string why = CannotRunAs(kRunner);
    if (!why.empty()) GTEST_SKIP() << why;
    ::chmod(".", 0755);
    std::filesystem::create_directory("state");
    ASSERT_EQ(::chown("state", kRunner, kRunner), 0);
    env_ = NoDisplayEnvironment();
    env_.push_back("XDG_STATE_HOME=" + (dir_ / "state").string());
  }

  ProcessOutcome RunAsRunner(std::string_view program, const std::vector<std::string>& args) {
    return RunProgramAs(kRunner, program, args, env_);
  }

 private:
  std::vector<std::string> env_;
};

}  // namespace px::testing
