// reglyph: ICS files to ICN files for the emulated adapter.
//   reglyph [--adapter=NAME] NAME|PATTERN...

#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "converter/command_line.h"
#include "converter/converter.h"
#include "converter/file_names.h"
#include "platform/dos/temp_files.h"
#include "platform/pc/host_display.h"
#include "platform/pc/suite_version.h"
#include "screenkit/text/text.h"

namespace {

// The help text is held in two parts because the adapter entry printed between them is built at
// run time.
constexpr std::string_view kHelpHead[] = {
    "Usage: reglyph [--adapter=NAME] [--] FILE-OR-PATTERN...",
    "Converts ICS icon sources into ICN images drawn in the best mode of the",
    "emulated PC's graphics adapter; each ICN file is written in the current",
    "directory. A name may hold the DOS wildcards * and ?.",
};
constexpr std::string_view kHelpTail[] = {
    "  --              every later argument is a name",
    "  --help          this text",
    "  --version       the version of the suite",
    "Exit code: 0 done; 1 the usage text (no name given, or nothing matches), a",
    "name that matched nothing (the others are converted) or a refused option;",
    "otherwise the DOS error number of a failed file operation",
    "(\"Runtime error N at PLACE.\").",
};

}  // namespace

// Settles the text-only requests first, then parses, then expands the names, and only then chooses
// a display, because that choice depends on what the names matched.
int main(int argc, char** argv) {
  px::InstallInterruptHandlers();
  // Leaves out the program name. The views point into argv, which lasts as long as main does.
  std::vector<std::string_view> args(argv + 1, argv + argc);
  // Help is recognised here only as the sole argument; in any longer list --help goes to the
  // parser with the rest.
  if (args.size() == 1 && args[0] == "--help") {
    for (std::string_view line : kHelpHead) std::cout << line << '\n';
    // A default-constructed command line supplies the adapter name for the help text, so the text
    // follows the default if that changes.
    const px::ReglyphCommandLine defaults;
    for (const std::string& line :
         px::HelpEntry("  --adapter=NAME  ", px::AdapterNames(", ", defaults.adapter))) {
      std::cout << line << '\n';
    }
    for (std::string_view line : kHelpTail) std::cout << line << '\n';
    return px::FinishStandardOutput("reglyph", 0);
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "reglyph " << px::kSuiteVersion << '\n';
    return px::FinishStandardOutput("reglyph", 0);
  }
  px::ReglyphCommandLine line = px::ParseReglyphCommandLine(args);
  // A refused option ends the run before any name is looked up.
  if (!line.error.empty()) {
    std::cerr << "reglyph: " << line.error << "\n";
    return 1;
  }
  const px::FileNameTable table = px::ExpandFileNames(line.patterns);
  // The usage text and a stop before graphics are text only: no window opens.
  std::unique_ptr<px::Display> display = px::ReachesGraphics(table)
                                             ? px::OpenHostDisplay("REGLYPH")
                                             : std::make_unique<px::NullDisplay>();
  // The machine takes ownership of the display, so the local pointer is empty from here on.
  px::Machine machine(line.adapter, std::move(display), px::Console(std::cout));
  // Built on the machine, so it must be declared after it; it is then also destroyed before it.
  px::Graph graph(machine);
  // Comes before the conversion, so that it cannot touch what this run is about to write.
  px::RemoveStaleTempFiles("");  // the ICN files go into the current directory
  // RunConverter is an argument, so the whole conversion is over before FinishStandardOutput gets
  // its exit code.
  return px::FinishStandardOutput("reglyph", px::RunConverter(machine, graph, table, std::cerr));
}
