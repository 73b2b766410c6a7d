#include "editor/dropped_file.h"

#include <ostream>

#include "editor/edit_session.h"
#include "editor/editor.h"
#include "editor/editor_start.h"
#include "iconfile/picture_icon.h"
#include "platform/codecs/png_reader.h"
#include "platform/pc/program.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Tell(const Editor& editor, const std::string& text) {
  if (editor.session.messages != nullptr)
    *editor.session.messages << editor.session.program << ": " << text << '\n' << std::flush;
}

void Refuse(Editor& editor, const std::string& path, const std::string& reason) {
  Tell(editor, path + ": " + reason + "; the icon is unchanged");
  EditSession& session = editor.session;
  session.title_note = " - not opened: " + BaseName(path);
  session.note_version = ++session.version;
}

void SetIcon(Editor& editor, const IcsHeader& header, const CellArray& cells) {
  editor.ics_header = header;
  editor.icon.set_cells(cells);
  editor.icon.set_size(header.width, header.height);
  editor.grid.RebuildGrid();
}

void OpenPicture(Editor& editor, const std::string& path) {
  const PngReadResult read = ReadPngFile(path, kMaxImportSide);
  if (!read.error.empty()) return Refuse(editor, path, read.error);
  ImportedIcon icon = IconFromPicture(read.picture, 0, true);
  if (!icon.error.empty()) return Refuse(editor, path, icon.error);
  std::string description = PictureDescription(read.picture);
  if (description.size() > kDescriptionCapacity) description.resize(kDescriptionCapacity);
  icon.header.description.set(description);
  std::string reason;
  const std::string name = IconNameFor(BaseName(path), &reason);
  if (name.empty()) Tell(editor, path + ": no name is offered: " + reason);
  RunAsStep(editor, [&] {
    SetIcon(editor, icon.header, icon.cells);
    editor.file_name = name;
  });
  editor.session.title_name = UpperCase(name);
  ++editor.session.version;
}

}  // namespace

void OpenDroppedFile(Editor& editor, const std::string& path) {
  IcsHeader header;
  CellArray cells{};
  const int error = ReadIcsFile(path, &header, &cells).error();
  if (error == kDosOk && IcsSizeValid(header)) {
    RunAsStep(editor, [&] {
      SetIcon(editor, header, cells);
      editor.file_name = TypedName(BaseName(path));
      MarkSaved(editor, editor.file_name);
    });
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
      const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
      if (const std::string failure = ChangeDirectory(dir); !failure.empty()) {
        Tell(editor, "Save still writes into " + editor.session.folder.current + ": " + failure);
      }
    }
    editor.session.folder.current = CurrentDirectory();
    ++editor.session.version;
    return;
  }
  if (UpperCase(path).ends_with(".PNG")) return OpenPicture(editor, path);
  Refuse(editor, path,
         error == kDosOk || error == kDosShortRead ? "neither an ICS icon file nor a PNG picture"
                                                   : WhyNoIcon(error));
}

}  // namespace px
