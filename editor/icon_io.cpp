#include "editor/icon_io.h"

#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "editor/prompts.h"
#include "platform/dos/ascii.h"
#include "platform/dos/link_rule.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

constexpr int kNameLimit = 8;
constexpr int kDescriptionLimit = static_cast<int>(kDescriptionCapacity);

int PromptY(const Editor& editor) { return editor.graph.GetMaxY() - 9; }

DosResult WriteIcs(IconDocument& document, const std::string& description,
                   const std::string& name) {
  document.SetDescription(description);
  // Written beside the file and renamed over it: a failure leaves any old
  // file as it was.
  return WriteIcsFile(name, document.record());
}

// The ICN image is the preview as it stands, one pixel a cell, with one more
// column and row of background: (25, 13) to (25 + width, 13 + height).
DosResult WriteIcn(Editor& editor, const std::string& description, const std::string& name) {
  Graph& graph = editor.graph;
  IcnHeader& header = editor.icn_header;
  const int width = editor.document.icon().width();
  const int height = editor.document.icon().height();
  header.width = static_cast<int16_t>(width);
  header.height = static_cast<int16_t>(height);
  header.description.set(description);
  header.name.set(AsciiUpperCase(name));

  const int x1 = IconGrid::kPreviewX;
  const int y1 = IconGrid::kPreviewY;
  header.image_size = graph.ImageSize(x1, y1, x1 + width, y1 + height);
  std::vector<uint8_t> image(header.image_size);
  editor.mouse.HideMouse();
  if (!image.empty()) graph.GetImage(x1, y1, x1 + width, y1 + height, image.data());
  editor.mouse.ShowMouse();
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

std::optional<IconFileNames> PromptFileName(Editor& editor, std::string_view message) {
  // The remembered name itself is the prompt's text: an accept stores into it,
  // a cancel leaves it, and an Enter with the right button does both.
  bool cancelled = false;
  std::string name = editor.document.name();
  PromptLine(editor.dialogs(), 1, PromptY(editor), kNameLimit, message, name, cancelled);
  editor.document.SetName(name);
  if (name.empty() || cancelled) return std::nullopt;
  return FileNamesFor(name);
}

void SaveIcon(Editor& editor) {
  const std::string remembered = editor.document.name();
  const std::optional<IconFileNames> names =
      PromptFileName(editor, "File name to save (8 chars only): ");
  if (!names) return;
  if (const std::string typed = editor.document.name(); !NameStaysInFolder(typed)) {
    editor.document.SetName(remembered);
    ShowPromptMessage(editor.dialogs(),
                      "Cannot save " + typed + ": names a file outside this folder");
    return;
  }
  std::string description;
  bool cancelled = false;
  PromptLine(editor.dialogs(), 1, PromptY(editor), kDescriptionLimit,
             "Icon description (25 chars max.): ", description, cancelled);
  if (cancelled) return;
  // Both files are attempted before either failure is shown.
  const DosResult ics = WriteIcs(editor.document, description, names->ics);
  const DosResult icn = WriteIcn(editor, description, names->icn);
  ReportFailure(editor.dialogs(), names->ics, ics);
  ReportFailure(editor.dialogs(), names->icn, icn);
  if (ics.ok() && icn.ok()) MarkSaved(editor.session, editor.document, editor.document.name());
}

void LoadIcon(Editor& editor) {
  const std::optional<IconFileNames> names =
      PromptFileName(editor, "File name to load (8 chars only): ");
  if (!names) return;
  // Read into temporaries: a file that cannot be opened, is short, or holds a
  // size the grid cannot show changes nothing.
  IconRecord read;
  if (!ReadIcsFile(names->ics, &read).ok()) return;
  editor.document.Open(read);
  MarkSaved(editor.session, editor.document, editor.document.name());
}

}  // namespace px
