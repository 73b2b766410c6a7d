// reglyph: ICS files to ICN files for the emulated adapter.
//   reglyph [--adapter=NAME] NAME|PATTERN...

#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "converter/command_line.h"
#include "converter/converter.h"
#include "converter/file_names.h"
#include "platform/host_display.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  px::CommandLine line = px::ParseCommandLine(args);
  if (!line.error.empty()) {
    std::cerr << "reglyph: " << line.error << "\n";
    return 1;
  }
  const px::FileNameTable table = px::ExpandFileNames(line.patterns);
  // The usage text and a stop before graphics are text only: no window opens.
  std::unique_ptr<px::Display> display = px::ReachesGraphics(table)
                                             ? px::OpenHostDisplay("REGLYPH")
                                             : std::make_unique<px::NullDisplay>();
  px::Machine machine(line.adapter, std::move(display), px::Console(std::cout));
  px::Graph graph(machine);
  return px::RunConverter(machine, graph, table);
}
