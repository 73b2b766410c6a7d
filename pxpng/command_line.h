#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "iconfile/picture_icon.h"
#include "platform/pc/graphics_modes.h"

// The pxpng command line: a command word, then GNU-style long options
// (--name=VALUE or --name VALUE, anywhere among the files; "--" ends them).
namespace px {

enum class PngCommand { kExport, kSheet, kImport, kHelp, kVersion };

inline constexpr int kMaxScale = kMaxPictureScale;
// The adapter whose best mode an imported icon's ICN file is made in, when
// --adapter names none.
inline constexpr Adapter kImportAdapter = Adapter::kVga;

struct PngOptions {
  PngCommand command = PngCommand::kHelp;
  int scale = 1;            // 1 to 32
  bool scale_auto = false;  // import: undo an enlargement found in the picture
  std::optional<Adapter> adapter;
  std::string out_dir;     // empty: the current directory
  std::string sheet_file;  // sheet: --out=SHEET.png
  int columns = 8;
  bool labels = false;
  std::optional<std::string> name;
  std::optional<std::string> description;
  bool nearest = false;
  bool icn = false;
  std::vector<std::string> files;
  std::string error;  // non-empty: the line was refused, and why
};

PngOptions ParsePngCommandLine(std::span<const std::string_view> args);

// The --help text, lines ending in "\n".
std::string_view PngHelpText();

}  // namespace px
