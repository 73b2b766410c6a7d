#include "pxpng/import_command.h"

#include <set>
#include <string>
#include <string_view>

#include "iconfile/icn_image.h"
#include "iconfile/picture_icon.h"
#include "pxpng/export_command.h"
#include "pxpng/icon_source.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

std::string BareName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int RunImport(const PngOptions& options, PngStreams& streams) {
  PngReport report(streams, "Importing", options.files.size());
  const Adapter adapter = options.adapter.value_or(Adapter::kVga);
  const DetectedMode best = DetectAdapter(adapter);
  const ModeInfo& icn_mode = *FindMode(best.driver, best.mode);
  // Two pictures of one name would make one icon: the first one stays.
  std::set<std::string> made;
  size_t done = 0;
  for (const std::string& file : options.files) {
    report.Progress(++done);
    std::string reason;
    const std::string name = IconNameFor(options.name.value_or(BareName(file)), &reason);
    if (name.empty()) {
      report.Fault(file, reason);
      continue;
    }
    const std::string ics_path = PathIn(options.out_dir, name + ".ICS");
    const std::string icn_path = PathIn(options.out_dir, name + ".ICN");
    if (made.contains(UpperCase(ics_path))) {
      report.Fault(file, ics_path + " is made already from a picture of the same name");
      continue;
    }
    const PngReadResult read = ReadPngFile(file, kMaxImportSide);
    if (!read.error.empty()) {
      report.Fault(file, read.error);
      continue;
    }
    ImportedIcon icon =
        IconFromPicture(read.picture, options.scale_auto ? 0 : options.scale, options.nearest);
    if (!icon.error.empty()) {
      report.Fault(file, icon.error);
      continue;
    }
    std::string description =
        PngTextOf(options.description.value_or(PictureDescription(read.picture)));
    if (description.size() > kDescriptionCapacity) {
      report.Note(file + ": the description is cut to its first 25 characters");
      description.resize(kDescriptionCapacity);
    }
    icon.header.description.set(description);
    if (icon.changed > 0) {
      report.Note(file + ": " + std::to_string(icon.changed) + " pixel" +
                  (icon.changed == 1 ? "" : "s") + " changed to the nearest of the 16 colours");
    }
    if (DosResult written = WriteIcsFile(ics_path, icon.header, icon.cells); !written.ok()) {
      report.WriteFault(ics_path, written.error(), "cannot be written");
      continue;
    }
    made.insert(UpperCase(ics_path));
    if (!options.icn) continue;
    IcnHeader icn;
    icn.width = icon.header.width;
    icn.height = icon.header.height;
    icn.name.set(UpperCase(name + ".ICN"));
    icn.description.set(description);
    const std::vector<uint8_t> block = IcnImageOfCells(icn_mode, icon.header, icon.cells);
    icn.image_size = static_cast<uint32_t>(block.size());
    if (DosResult written = WriteIcnFile(icn_path, icn, block); !written.ok()) {
      report.WriteFault(icn_path, written.error(), "cannot be written (" + ics_path + " is)");
    }
  }
  return report.ExitCode();
}

}  // namespace px
