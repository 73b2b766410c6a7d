#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/graphics_modes.h"

// The command lines of pixellary and pixellary-play.
namespace px {

enum class CommandLineAction { kRun, kHelp, kVersion, kRefuse };

struct EditorCommandLine {
  CommandLineAction action = CommandLineAction::kRun;
  Adapter adapter = Adapter::kVga;
  std::string script;     // pixellary-play only
  bool recover = false;   // --recover: start with the kept copy of an unsaved icon
  std::string icon_file;  // pixellary FILE.ICS: start with that icon
  std::string error;      // kRefuse: what was wrong, naming the argument
};

// pixellary [--adapter=NAME] [--recover | FILE.ICS] | --help | --version
EditorCommandLine ParseEditorCommandLine(const std::vector<std::string_view>& args);
// pixellary-play [--adapter=NAME] [--recover] SCRIPT | --help | --version
EditorCommandLine ParsePlayCommandLine(const std::vector<std::string_view>& args);

// Usage texts, one line an element.
std::vector<std::string> EditorUsage();
std::vector<std::string> PlayUsage();

// Exit codes of pixellary-play besides the editor's own (0 after Quit, 1 when
// it could not run): the tool could not play the script.
constexpr int kPlayFailed = 2;

}  // namespace px
