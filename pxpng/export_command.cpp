/*
 * Writes icons as indexed PNG files. RunExport prepares the output folder, then has ReadIcons hand
 * over each icon or fault; an icon gets a path from its name, is encoded by EncodeIconPng and
 * passed to the output batch, which is committed after the last file. A fault in one icon does not
 * stop the others.
 */
#include "pxpng/export_command.h"

#include <algorithm>

#include "platform/codecs/png_writer.h"
#include "pxpng/output_batch.h"

namespace px {
namespace {

std::vector<PngText> TextsOf(const IconPicture& icon) {
  std::vector<PngText> texts = {{"Title", PngTextOf(icon.name)}};
  if (!icon.description.empty()) texts.push_back({"Description", PngTextOf(icon.description)});
  return texts;
}

}  // namespace

std::string PngTextOf(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c < 32 || c > 126) c = '?';
  }
  return out;
}

std::string PathIn(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::vector<uint8_t> EncodeIconPng(const IconPicture& icon, int scale) {
  IndexedPicture picture;
  picture.width = icon.image.width * scale;
  picture.height = icon.image.height * scale;
  picture.palette =
      std::span<const uint32_t>(icon.mode->palette.data(), static_cast<size_t>(icon.mode->colors));
  picture.bit_depth = BitDepthFor(picture.palette.size());
  picture.texts = TextsOf(icon);
  if (scale == 1) return EncodeIndexedPng(picture, icon.image.pixels);
  // Each pixel scale times across, each row scale times down.
  std::vector<uint8_t> pixels(static_cast<size_t>(picture.width) * picture.height);
  uint8_t* to = pixels.data();
  for (int y = 0; y < icon.image.height; ++y) {
    const uint8_t* row = to;
    for (int x = 0; x < icon.image.width; ++x) {
      to = std::fill_n(to, scale, icon.image.pixels[static_cast<size_t>(y) * icon.image.width + x]);
    }
    // Starts at 1 because the loop above has written the first copy.
    for (int copy = 1; copy < scale; ++copy) to = std::copy_n(row, picture.width, to);
  }
  return EncodeIndexedPng(picture, pixels);
}

int RunExport(const PngOptions& options, PngStreams& streams) {
  PngReport report(streams, "Exporting", options.files.size());
  if (const auto fault = PrepareOutputFolder(options.out_dir)) {
    report.Fault(options.out_dir, *fault);
    return report.ExitCode();
  }
  OutputBatch outputs(report);
  // Counts icons and faults over all files. The report's total starts at one per file, so a
  // library of 12 members adds 11, and an empty one takes 1 away.
  size_t done = 0;
  for (const std::string& file : options.files) {
    ReadIcons(
        file, options.adapter,
        [&](IconPicture&& icon) {
          report.Progress(++done);
          const std::string path = PathIn(options.out_dir, icon.name + ".png");
          // Files such as a/X.ICS and b/X.ICN both lead to X.png; the first one keeps the path and
          // the later one is reported.
          if (!outputs.Claim(path)) {
            return report.Fault(path, "written already from an icon of the same name; " + file +
                                          " leaves it as it is");
          }
          const std::vector<uint8_t> png = EncodeIconPng(icon, options.scale);
          if (png.empty()) return report.Fault(path, "the icon cannot be encoded as PNG");
          outputs.Write(path, png);
        },
        [&](const std::string& where, const std::string& reason) {
          report.Progress(++done);
          report.Fault(where, reason);
        },
        [&](size_t members) { report.AddToTotal(static_cast<std::ptrdiff_t>(members) - 1); });
  }
  outputs.Commit();
  return report.ExitCode();
}

}  // namespace px
