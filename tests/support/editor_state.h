#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

// A test folder whose state/ takes the editor's recovery copies, never the
// user's own state folder.
namespace px::testing {

class EditorStateTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    state_ = (dir_ / "state").string();
    ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
  }

  static void WriteText(const std::string& name, std::string_view text) {
    WriteBytes(name, std::vector<uint8_t>(text.begin(), text.end()));
  }

  // The recovery copies in the state folder (not a copy still being written
  // beside its name).
  std::vector<std::string> Copies() const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(state_ + "/pixellary", ignored)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("unsaved-") && name.ends_with(".ICS")) names.push_back(name);
    }
    return names;
  }

  std::string state_;
};

}  // namespace px::testing
