/*
 * Turns the arguments into a pixel size, an input and an output path, collects the icons through
 * callbacks, and writes a single PNG. The argument check comes first, and a reading fault or an
 * empty result ends the run before anything is encoded. A library goes through the sheet layout
 * and encoder, a plain icon file through the single-icon encoder. Both paths look for the largest
 * whole scale that fits the size asked for.
 */
#include "pxpng/thumbnail_command.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "platform/codecs/png_writer.h"
#include "platform/dos/dos_error.h"
#include "pxpng/command_line.h"
#include "pxpng/export_command.h"
#include "pxpng/icon_source.h"
#include "pxpng/sheet_command.h"

namespace px {
namespace {

struct ThumbnailLine {
  int size = kThumbnailDefaultSize;
  std::vector<std::string> files;  // the input, the output
  std::string error;
};

constexpr int kMaxSize = 4096;

// A bad option returns at once with error set, when files may hold fewer than two names, so the
// caller must test error before indexing files.
ThumbnailLine ParseThumbnailLine(std::span<const std::string_view> args) {
  ThumbnailLine line;
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--size" || arg.starts_with("--size="))) {
      std::string_view value;
      if (arg != "--size") {
        value = arg.substr(7);
      } else if (i + 1 < args.size()) {
        // Moving i on keeps the value from being read again as a file name. When --size is the
        // last argument, value stays empty and is refused below.
        value = args[++i];
      }
      int size = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
      // from_chars stops at the first character that is no digit: "64px" gives 64 without an
      // error, and only the comparison of end refuses it.
      if (value.empty() || error != std::errc() || end != value.data() + value.size() || size < 1 ||
          size > kMaxSize) {
        line.error = "--size takes a whole number of pixels from 1 to 4096, not \"" +
                     std::string(value) + "\"";
        return line;
      }
      line.size = size;
    } else if (options && arg.starts_with("--")) {
      line.error = std::string(arg.substr(0, arg.find('='))) + " is no option of thumbnail";
      return line;
    } else {
      line.files.emplace_back(arg);
    }
  }
  if (line.files.size() != 2) line.error = "thumbnail takes one icon file and the PNG to write";
  return line;
}

// The largest whole scale (1 to 32) at which width x height stays within size.
int ScaleWithin(int64_t width, int64_t height, int size) {
  // The 1 in the list keeps the divisor above zero. For size 128, a 32 x 16 icon gets 128 / 32 =
  // 4; a 200 x 200 icon gets 0, raised to 1, so it comes out larger than size.
  const int64_t longer = std::max<int64_t>({width, height, 1});
  return static_cast<int>(std::clamp<int64_t>(size / longer, 1, kMaxScale));
}

}  // namespace

int RunThumbnail(std::span<const std::string_view> args, PngStreams& streams) {
  const ThumbnailLine line = ParseThumbnailLine(args);
  if (!line.error.empty()) {
    streams.err << "pxpng: " << line.error << "\nTry 'pxpng --help'.\n";
    return 2;
  }
  const std::string& input = line.files[0];
  const std::string& output = line.files[1];
  PngReport report(streams, "Reading", 1);
  std::vector<IconPicture> icons;
  bool library = false;
  ReadIcons(
      input, std::nullopt,
      [&](IconPicture&& icon) {
        // The limit applies only to the icons kept; a fault reported for a later member still
        // stops the thumbnail.
        if (icons.size() < kThumbnailMembers) icons.push_back(std::move(icon));
      },
      [&](const std::string& where, const std::string& reason) { report.Fault(where, reason); },
      [&](size_t) { library = true; });
  if (report.faults() > 0) return 1;
  if (icons.empty()) {
    report.Fault(input, "holds no icon; no thumbnail is written");
    return 1;
  }
  std::vector<uint8_t> png;
  if (library) {
    // Two to four members go in two columns, five to nine in three: five icons make a row of three
    // and a row of two.
    const int columns = icons.size() > 4 ? 3 : icons.size() > 1 ? 2 : 1;
    // The gaps do not grow with the scale: the largest that fits is sought.
    int scale = kMaxScale;
    // Scale 1 is accepted without a test, so a sheet that is too large even then is still made.
    while (scale > 1) {
      const SheetLayout layout = LayOutSheet(icons, columns, scale, false);
      if (layout.width <= line.size && layout.height <= line.size) break;
      --scale;
    }
    png = EncodeSheet(icons, columns, scale, false);
  } else {
    const IconPicture& icon = icons.front();
    png = EncodeIconPng(icon, ScaleWithin(icon.image.width, icon.image.height, line.size));
  }
  if (png.empty()) {
    report.Fault(input, "the thumbnail cannot be encoded as PNG");
    return 1;
  }
  if (const DosResult written = WritePngBytes(output, png); !written.ok()) {
    report.Fault(output, "cannot be written: " + DosErrorText(written.error()));
  }
  return report.ExitCode();
}

}  // namespace px
