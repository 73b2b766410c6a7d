/*
 * Turns each PNG of the command line into an ICS file and, when asked, an ICN file beside it. Each
 * picture passes through naming, claiming, reading and conversion before its bytes go to the
 * OutputBatch, and a fault on the way skips to the next picture. The report counts the faults, and
 * that count decides the exit code.
 */
#include "pxpng/import_command.h"

#include <string>
#include <string_view>

#include "iconfile/icn_image.h"
#include "iconfile/picture_icon.h"
#include "platform/dos/ascii.h"
#include "pxpng/export_command.h"
#include "pxpng/icon_source.h"
#include "pxpng/output_batch.h"

namespace px {
namespace {

std::string BareName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int RunImport(const PngOptions& options, PngStreams& streams) {
  PngReport report(streams, "Importing", options.files.size());
  const Adapter adapter = options.adapter.value_or(kImportAdapter);
  const DetectedMode best = DetectAdapter(adapter);
  const ModeInfo& icn_mode = *FindMode(best.driver, best.mode);
  if (const auto fault = PrepareOutputFolder(options.out_dir)) {
    report.Fault(options.out_dir, *fault);
    return report.ExitCode();
  }
  // Two pictures of one name would make one icon: the first one stays.
  OutputBatch outputs(report);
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
    // One claim covers both files, since the ICN path differs only in its extension. Claim ignores
    // case, so disk.png and DISK.PNG collide here.
    if (!outputs.Claim(ics_path)) {
      report.Fault(file, ics_path + " is made already from a picture of the same name");
      continue;
    }
    const PngReadResult read = ReadPngFile(file, kMaxImportSide);
    if (read.error) {
      report.Fault(file, *read.error);
      continue;
    }
    // Scale 0 asks IconFromPicture to find the enlargement itself.
    ImportedIcon icon =
        IconFromPicture(read.picture, options.scale_auto ? 0 : options.scale, options.nearest);
    if (icon.error) {
      report.Fault(file, *icon.error);
      continue;
    }
    std::string description =
        PngTextOf(options.description.value_or(PictureDescription(read.picture)));
    // Measured after PngTextOf, on the text that is stored.
    if (description.size() > kDescriptionCapacity) {
      report.Note(file + ": the description is cut to its first 25 characters");
      description.resize(kDescriptionCapacity);
    }
    icon.record.description.set(description);
    if (icon.changed > 0) {
      report.Note(file + ": " + std::to_string(icon.changed) + " pixel" +
                  (icon.changed == 1 ? "" : "s") + " changed to the nearest of the 16 colours");
    }
    // A failed ICS write is already reported by Write, and the ICN is then left out too.
    if (!outputs.Write(ics_path, EncodeIcs(icon.record)) || !options.icn) continue;
    IcnHeader icn;
    icn.width = static_cast<int16_t>(icon.record.icon.width());
    icn.height = static_cast<int16_t>(icon.record.icon.height());
    icn.name.set(AsciiUpperCase(name + ".ICN"));
    icn.description.set(description);
    const std::vector<uint8_t> block = IcnImageOfIcon(icn_mode, icon.record.icon);
    // Must be set before Serialize, which fixes the header bytes that precede the block.
    icn.image_size = static_cast<uint32_t>(block.size());
    const auto icn_head = icn.Serialize();
    std::vector<uint8_t> icn_bytes(icn_head.begin(), icn_head.end());
    icn_bytes.insert(icn_bytes.end(), block.begin(), block.end());
    outputs.Write(icn_path, icn_bytes);
  }
  // Committed here and not left to the destructor: a file that cannot be put in place adds a
  // fault, which ExitCode must still see.
  outputs.Commit();
  return report.ExitCode();
}

}  // namespace px
