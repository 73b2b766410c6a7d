// pxpng: icons to PNG and back.
//   pxpng export|sheet|import [OPTION...] FILE...

#include <iostream>
#include <string_view>
#include <vector>

#include "platform/dos/host_process.h"
#include "platform/dos/temp_files.h"
#include "pxpng/pxpng.h"

int main(int argc, char** argv) {
  // An interrupt removes the run's temporary files, then ends it by that signal.
  px::InstallInterruptHandlers();
  std::vector<std::string_view> args(argv + 1, argv + argc);
  px::PngStreams streams{std::cout, std::cerr, px::StandardErrorIsTerminal()};
  return px::RunPxpng(args, streams);
}
