/*
 * Opens a file dropped onto the editor, or refuses it and leaves the icon alone. The file is tried
 * as ICS first, whatever its name; only if that fails does a PNG ending send it to OpenPicture,
 * and the rest goes to Refuse. Both ways of opening change the document inside RunAsStep, so one
 * undo takes back the whole drop, and every outcome raises the session's version.
 */
#include "editor/dropped_file.h"

#include <optional>
#include <ostream>

#include "editor/edit_session.h"
#include "editor/editor_start.h"
#include "iconfile/picture_icon.h"
#include "platform/codecs/png_reader.h"
#include "platform/dos/ascii.h"
#include "platform/dos/host_process.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Tell(const EditSession& session, const std::string& text) {
  // A session without a message stream stays silent.
  if (session.messages != nullptr)
    *session.messages << session.program << ": " << text << '\n' << std::flush;
}

void Refuse(EditSession& session, const std::string& path, const std::string& reason) {
  Tell(session, path + ": " + reason + "; the icon is unchanged");
  session.title_note = " - not opened: " + BaseName(path);
  // The note is stamped with the version just raised, so any later change leaves the two unequal
  // and the note out of date.
  session.note_version = ++session.version;
}

void OpenPicture(EditSession& session, IconDocument& document, const std::string& path) {
  const PngReadResult read = ReadPngFile(path, kMaxImportSide);
  if (read.error) return Refuse(session, path, *read.error);
  ImportedIcon icon = IconFromPicture(read.picture, 0, true);
  if (icon.error) return Refuse(session, path, *icon.error);
  std::string description = PictureDescription(read.picture);
  if (description.size() > kDescriptionCapacity) description.resize(kDescriptionCapacity);
  icon.record.description.set(description);
  std::string reason;
  const std::string name = IconNameFor(BaseName(path), &reason);
  // Having no usable name does not stop the import: the icon opens unnamed and the reason is told.
  if (name.empty()) Tell(session, path + ": no name is offered: " + reason);
  // All that can refuse the picture has been done by now, so the document is not touched for a
  // file that is turned down.
  RunAsStep(session, document, [&] {
    document.Open(icon.record);
    document.SetName(name);
  });
  session.title_name = AsciiUpperCase(name);
  ++session.version;
}

}  // namespace

void OpenDroppedFile(EditSession& session, IconDocument& document, const std::string& path) {
  IconRecord read;
  const int error = ReadIcsFile(path, &read).error();
  if (error == kDosOk) {
    RunAsStep(session, document, [&] {
      document.Open(read);
      document.SetName(TypedName(BaseName(path)));
      // Comes after SetName, because it passes on the name the document has by then.
      MarkSaved(session, document, document.name());
    });
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
      // For "/A.ICS" the part before the slash is empty, so the root is written out;
      // "/icons/A.ICS" gives "/icons".
      const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
      // The icon is already open, so a failure here is only reported. The message needs the old
      // folder, which is why folder.current is set afterwards.
      if (const std::optional<std::string> failure = ChangeDirectory(dir)) {
        Tell(session, "Save still writes into " + session.folder.current + ": " + *failure);
      }
    }
    // Asks for the real directory instead of copying dir, so it is also right when the change
    // failed.
    session.folder.current = CurrentDirectory().value_or("");
    ++session.version;
    return;
  }
  if (AsciiUpperCase(path).ends_with(".PNG")) return OpenPicture(session, document, path);
  Refuse(session, path,
         error == kDosFormatInvalid || error == kDosShortRead
             ? "neither an ICS icon file nor a PNG picture"
             : WhyNoIcon(error));
}

}  // namespace px
