#include "pxpng/pxpng.h"

#include "platform/dos/temp_files.h"
#include "platform/pc/suite_version.h"
#include "pxpng/command_line.h"
#include "pxpng/export_command.h"
#include "pxpng/import_command.h"
#include "pxpng/sheet_command.h"
#include "pxpng/thumbnail_command.h"

namespace px {

int RunPxpng(std::span<const std::string_view> args, PngStreams& streams) {
  // thumbnail has a command line of its own: a size, an input, an output.
  if (!args.empty() && args[0] == "thumbnail") return RunThumbnail(args.subspan(1), streams);
  const PngOptions options = ParsePngCommandLine(args);
  if (!options.error.empty()) {
    streams.err << "pxpng: " << options.error << "\nTry 'pxpng --help'.\n";
    return 2;
  }
  // What a killed run or a power cut left beside the files this run writes.
  if (options.command == PngCommand::kSheet) {
    const size_t slash = options.sheet_file.rfind('/');
    RemoveStaleTempFiles(slash == std::string::npos ? "" : options.sheet_file.substr(0, slash + 1));
  } else if (options.command == PngCommand::kExport || options.command == PngCommand::kImport) {
    RemoveStaleTempFiles(options.out_dir);
  }
  switch (options.command) {
    case PngCommand::kHelp: streams.out << PngHelpText(); return 0;
    case PngCommand::kVersion: streams.out << "pxpng " << kSuiteVersion << "\n"; return 0;
    case PngCommand::kExport: return RunExport(options, streams);
    case PngCommand::kImport: return RunImport(options, streams);
    case PngCommand::kSheet: return RunSheet(options, streams);
  }
  return 2;
}

}  // namespace px
