/*
 * Turns commands on the icon into undo steps and works out from the result what the title, the
 * unsaved flag and the recovery copy should be. While a command runs, the document's notices set
 * step_touched, so steps are recorded only if the session is a client of the document. A recorded
 * step, an undo or redo that finds a state, and a save mark raise version, and KeepUp compares
 * icons and builds the title only when that number has moved.
 */
#include "editor/edit_session.h"

#include <cstdlib>
#include <ostream>

#include "editor/icon_io.h"
#include "platform/dos/ascii.h"
#include "platform/dos/dos_error.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

constexpr std::string_view kTitle = "PIXELLARY";
constexpr std::string_view kEarlierCopyTitle =
    "PIXELLARY - an unsaved icon is kept: pixellary --recover";

// Must not run inside RunAsStep, which would see the restored icon as a new change and record it.
void Restore(EditSession& session, IconDocument& document, const EditState& state) {
  document.Restore(state.icon, state.size_ratio);
  ++session.version;
}

std::vector<uint8_t> EncodeCopy(const IconDocument& document) {
  return EncodeRecoveryCopy(document.record(), document.name());
}

}  // namespace

void EditSession::DocumentChanged(const IconDocument& /*document*/, const DocumentChange& change) {
  switch (change.part) {
    case DocumentPart::kCells:
    case DocumentPart::kIcon:
    case DocumentPart::kReset:
    case DocumentPart::kSizeRatio: step_touched = true; break;
    case DocumentPart::kDrawingColour:
    case DocumentPart::kName:
    case DocumentPart::kDescription: break;
  }
}

EditState CurrentState(const IconDocument& document) {
  return {document.icon(), document.size_ratio()};
}

void RunAsStep(EditSession& session, const IconDocument& document,
               const std::function<void()>& command) {
  const EditState before = CurrentState(document);
  session.step_touched = false;
  command();
  // A command can touch cells and leave them as they were, such as a stroke in the colour already
  // there. It must not become a step, which would undo nothing visible and drop the redo steps.
  if (!session.step_touched || CurrentState(document) == before) return;
  session.history.Record(before);
  ++session.version;
}

void UndoStep(EditSession& session, IconDocument& document) {
  if (std::optional<EditState> state = session.history.Undo(CurrentState(document))) {
    Restore(session, document, *state);
  }
}

void RedoStep(EditSession& session, IconDocument& document) {
  if (std::optional<EditState> state = session.history.Redo(CurrentState(document))) {
    Restore(session, document, *state);
  }
}

bool HasUnsavedChanges(const EditSession& session, const IconDocument& document) {
  // Only the icon counts: a ratio key is an undo step but leaves no "*", and undoing back to the
  // saved icon clears the mark.
  return !session.saved_icon || *session.saved_icon != document.icon();
}

void MarkSaved(EditSession& session, const IconDocument& document,
               std::optional<std::string> typed_name) {
  session.saved_icon = document.icon();
  if (typed_name) {
    const std::string ics = FileNamesFor(*typed_name).ics;
    // The last four characters are the dot and the extension: "disk.ICS" gives "DISK".
    session.title_name = AsciiUpperCase(ics.substr(0, ics.size() - 4));
  } else {
    session.title_name.clear();
  }
  session.earlier_copy = false;
  ++session.version;
}

std::string EditorTitle(const EditSession& session, const IconDocument& document) {
  const bool unsaved = HasUnsavedChanges(session, document);
  if (session.earlier_copy && !unsaved && session.title_name.empty()) {
    return std::string(kEarlierCopyTitle);
  }
  std::string title(kTitle);
  // title_name is the name at the last MarkSaved; once the document's own name is emptied it must
  // no longer show.
  if (!session.title_name.empty() && !document.name().empty()) {
    title += " - " + session.title_name;
  }
  if (unsaved) title += "*";
  const char* home = std::getenv("HOME");
  title += FolderInTitle(session.folder, home != nullptr ? home : "");
  // The note lasts as long as the version it was set for; the next change makes the numbers
  // differ.
  if (session.note_version == session.version) title += session.title_note;
  return title;
}

void KeepUp(EditSession& session, const IconDocument& document, Display& display) {
  if (session.checked_version != session.version) {
    session.checked_version = session.version;
    session.unsaved = HasUnsavedChanges(session, document);
    std::string title = EditorTitle(session, document);
    if (session.shown_title != title) {
      display.SetTitle(title);
      session.shown_title = std::move(title);
    }
  }
  if (!session.recovery) return;
  // Called on each pass, changed or not, because a copy can fall due by time alone.
  session.recovery->Keep(session.unsaved, session.version, RecoveryCopy::Clock::now(),
                         [&document] { return EncodeCopy(document); });
  if (session.recovery_failure_told) return;
  const DosResult failure = session.recovery->TakeFailure();
  if (failure.ok()) return;
  session.recovery_failure_told = true;
  if (session.messages != nullptr) {
    *session.messages << session.program << ": no recovery copy of the icon is kept: cannot "
                      << failure.place() << " (" << DosErrorName(failure.error()) << ")\n"
                      << std::flush;
  }
}

void FlushSession(EditSession& session, const IconDocument& document) {
  if (!session.recovery) return;
  // session.unsaved may be from before the last command, so the comparison is made afresh.
  session.recovery->KeepNow(HasUnsavedChanges(session, document), session.version,
                            [&document] { return EncodeCopy(document); });
}

void EndSession(EditSession& session) {
  if (session.recovery) session.recovery->Discard();
}

}  // namespace px
