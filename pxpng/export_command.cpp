#include "pxpng/export_command.h"

#include <algorithm>
#include <set>

#include "platform/codecs/png_writer.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/file_batch.h"
#include "screenkit/text/text.h"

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
  return EncodeIndexedPng(picture, [&](int y, uint8_t* row) {
    const uint8_t* from =
        icon.image.pixels.data() + static_cast<size_t>(y / scale) * icon.image.width;
    for (int x = 0; x < picture.width; ++x) row[x] = from[x / scale];
  });
}

namespace {

// The PNG files written and not yet in place: a group of them is flushed to
// the disk and renamed over its targets together.
class Outputs {
 public:
  explicit Outputs(PngReport& report) : report_(report) {}
  ~Outputs() { Commit(); }
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;

  // False when an icon of this run went to that file already (names are
  // matched without regard to case, as the file services find them).
  bool Claim(const std::string& path) { return claimed_.insert(UpperCase(path)).second; }

  void Write(const std::string& path, std::span<const uint8_t> png) {
    PendingFile* file = nullptr;
    int error = batch_.Begin(path, &file);
    if (error == kDosOk) error = file->file().WriteExact(png);
    if (error == kDosOk) error = batch_.Finish();
    if (error != kDosOk) return report_.WriteFault(path, error, "cannot be written");
    pending_.push_back(path);
    if (pending_.size() >= kFilesPerCommit) Commit();
  }

  void Commit() {
    std::string failed;
    const int error = batch_.Commit(&failed);
    if (error != kDosOk) {
      // The files before the one that failed are in place, the rest are not;
      // the failure names the target as resolved, perhaps in another case.
      bool after = false;
      for (const std::string& path : pending_) {
        after = after || UpperCase(path) == UpperCase(failed);
        if (after) report_.Fault(path, "cannot be put in place: " + DosErrorText(error));
      }
    }
    pending_.clear();
  }

 private:
  static constexpr size_t kFilesPerCommit = 64;

  PngReport& report_;
  FileBatch batch_;
  std::vector<std::string> pending_;
  std::set<std::string> claimed_;
};

}  // namespace

int RunExport(const PngOptions& options, PngStreams& streams) {
  PngReport report(streams, "Exporting", options.files.size());
  Outputs outputs(report);
  size_t done = 0;
  for (const std::string& file : options.files) {
    ReadIcons(
        file, options.adapter,
        [&](IconPicture&& icon) {
          report.Progress(++done);
          const std::string path = PathIn(options.out_dir, icon.name + ".png");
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
