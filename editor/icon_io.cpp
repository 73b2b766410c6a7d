#include "editor/icon_io.h"

#include <string>
#include <string_view>
#include <vector>

#include "editor/edited_icon.h"
#include "editor/icon_grid.h"
#include "editor/prompts.h"
#include "platform/dos/ascii.h"
#include "platform/dos/link_rule.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

constexpr int kNameLimit = 8;
constexpr int kDescriptionLimit = static_cast<int>(kDescriptionCapacity);

int PromptY(const DialogScreen& screen) { return screen.graph.GetMaxY() - 9; }

DosResult WriteIcs(IconDocument& document, const std::string& description,
                   const std::string& name) {
  document.SetDescription(description);
  // Written beside the file and renamed over it: a failure leaves any old
  // file as it was.
  return WriteIcsFile(name, document.record());
}

// The ICN image is the preview as it stands, one pixel a cell, with one more
// column and row of background: (25, 13) to (25 + width, 13 + height).
DosResult WriteIcn(const DialogScreen& screen, EditedIcon& icon, const std::string& description,
                   const std::string& name) {
  Graph& graph = screen.graph;
  IcnHeader& header = icon.icn_header;
  const int width = icon.document.icon().width();
  const int height = icon.document.icon().height();
  header.width = static_cast<int16_t>(width);
  header.height = static_cast<int16_t>(height);
  header.description.set(description);
  header.name.set(AsciiUpperCase(name));

  const int x1 = IconGrid::kPreviewX;
  const int y1 = IconGrid::kPreviewY;
  header.image_size = graph.ImageSize(x1, y1, x1 + width, y1 + height);
  std::vector<uint8_t> image(header.image_size);
  screen.mouse.HideMouse();
  if (!image.empty()) graph.GetImage(x1, y1, x1 + width, y1 + height, image.data());
  screen.mouse.ShowMouse();
  return WriteIcnFile(name, header, image);
}

// Why a file could not be written, as the prompt line says it.
std::string_view WhyNotWritten(int error) {
  switch (error) {
    case kDosFileNotFound: return "file not found";
    case kDosPathNotFound: return "path not found";
    case kDosTooManyOpenFiles: return "too many open files";
    case kDosAccessDenied: return "access denied";
    case kDosShortWrite: return "disk full";
    case kDosForeignLink: return kForeignLinkReason;
    default: return "write error";
  }
}

void ReportFailure(const DialogScreen& screen, const std::string& name, const DosResult& result) {
  if (result.ok()) return;
  ShowPromptMessage(screen,
                    "Cannot write " + name + ": " + std::string(WhyNotWritten(result.error())));
}

}  // namespace

IconFileNames FileNamesFor(std::string_view typed) {
  const std::string base = StripChar(typed, 'A', '.');
  return {base + ".ICS", base + ".ICN"};
}

bool NameStaysInFolder(std::string_view typed) {
  return FileNamesFor(typed).ics.find('/') == std::string::npos;
}

std::optional<IconFileNames> PromptFileName(const DialogScreen& screen, IconDocument& document,
                                            std::string_view message) {
  // The remembered name itself is the prompt's text: an accept stores into it,
  // a cancel leaves it, and an Enter with the right button does both.
  bool cancelled = false;
  std::string name = document.name();
  PromptLine(screen, 1, PromptY(screen), kNameLimit, message, name, cancelled);
  document.SetName(name);
  if (name.empty() || cancelled) return std::nullopt;
  return FileNamesFor(name);
}

void SaveIcon(const DialogScreen& screen, EditedIcon& icon) {
  const std::string remembered = icon.document.name();
  const std::optional<IconFileNames> names =
      PromptFileName(screen, icon.document, "File name to save (8 chars only): ");
  if (!names) return;
  if (const std::string typed = icon.document.name(); !NameStaysInFolder(typed)) {
    icon.document.SetName(remembered);
    ShowPromptMessage(screen, "Cannot save " + typed + ": names a file outside this folder");
    return;
  }
  std::string description;
  bool cancelled = false;
  PromptLine(screen, 1, PromptY(screen), kDescriptionLimit,
             "Icon description (25 chars max.): ", description, cancelled);
  if (cancelled) return;
  // Both files are attempted before either failure is shown.
  const DosResult ics = WriteIcs(icon.document, description, names->ics);
  const DosResult icn = WriteIcn(screen, icon, description, names->icn);
  ReportFailure(screen, names->ics, ics);
  ReportFailure(screen, names->icn, icn);
  if (ics.ok() && icn.ok()) MarkSaved(icon.session, icon.document, icon.document.name());
}

void LoadIcon(const DialogScreen& screen, EditedIcon& icon) {
  const std::optional<IconFileNames> names =
      PromptFileName(screen, icon.document, "File name to load (8 chars only): ");
  if (!names) return;
  // Read into temporaries: a file that cannot be opened, is short, or holds a
  // size the grid cannot show changes nothing.
  IconRecord read;
  if (!ReadIcsFile(names->ics, &read).ok()) return;
  icon.document.Open(read);
  MarkSaved(icon.session, icon.document, icon.document.name());
}

}  // namespace px
