#include "editor/edit_session.h"

#include <cstdlib>
#include <ostream>

#include "editor/editor.h"
#include "editor/icon_io.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

constexpr std::string_view kTitle = "PIXELLARY";
constexpr std::string_view kEarlierCopyTitle =
    "PIXELLARY - an unsaved icon is kept: pixellary --recover";

void Restore(Editor& editor, const EditState& state) {
  editor.icon = state.icon;
  editor.grid.set_size_ratio(state.size_ratio);
  editor.grid.RebuildGrid();
  editor.grid.ShowSizeRatio();
  ++editor.session.version;
}

std::vector<uint8_t> EncodeCopy(const Editor& editor) {
  IcsHeader header = editor.ics_header;
  header.width = static_cast<int16_t>(editor.icon.width());
  header.height = static_cast<int16_t>(editor.icon.height());
  return EncodeRecoveryCopy(header, editor.icon.cells(), editor.file_name);
}

}  // namespace

EditState CurrentState(const Editor& editor) { return {editor.icon, editor.grid.size_ratio()}; }

void RunAsStep(Editor& editor, const std::function<void()>& command) {
  const EditState before = CurrentState(editor);
  command();
  if (CurrentState(editor) == before) return;
  editor.session.history.Record(before);
  ++editor.session.version;
}

void UndoStep(Editor& editor) {
  if (std::optional<EditState> state = editor.session.history.Undo(CurrentState(editor))) {
    Restore(editor, *state);
  }
}

void RedoStep(Editor& editor) {
  if (std::optional<EditState> state = editor.session.history.Redo(CurrentState(editor))) {
    Restore(editor, *state);
  }
}

bool HasUnsavedChanges(const Editor& editor) {
  return !editor.session.saved_icon || *editor.session.saved_icon != editor.icon;
}

void MarkSaved(Editor& editor, std::optional<std::string> typed_name) {
  EditSession& session = editor.session;
  session.saved_icon = editor.icon;
  if (typed_name) {
    const std::string ics = FileNamesFor(*typed_name).ics;
    session.title_name = UpperCase(ics.substr(0, ics.size() - 4));
  } else {
    session.title_name.clear();
  }
  session.earlier_copy = false;
  ++session.version;
}

std::string EditorTitle(const Editor& editor) {
  const EditSession& session = editor.session;
  const bool unsaved = HasUnsavedChanges(editor);
  if (session.earlier_copy && !unsaved && session.title_name.empty()) {
    return std::string(kEarlierCopyTitle);
  }
  std::string title(kTitle);
  if (!session.title_name.empty() && !editor.file_name.empty()) {
    title += " - " + session.title_name;
  }
  if (unsaved) title += "*";
  const char* home = std::getenv("HOME");
  title += FolderInTitle(session.folder, home != nullptr ? home : "");
  if (session.note_version == session.version) title += session.title_note;
  return title;
}

void KeepUp(Editor& editor) {
  EditSession& session = editor.session;
  if (session.checked_version != session.version) {
    session.checked_version = session.version;
    session.unsaved = HasUnsavedChanges(editor);
    std::string title = EditorTitle(editor);
    if (session.shown_title != title) {
      editor.machine.display().SetTitle(title);
      session.shown_title = std::move(title);
    }
  }
  if (!session.recovery) return;
  session.recovery->Keep(session.unsaved, session.version, RecoveryCopy::Clock::now(),
                         [&editor] { return EncodeCopy(editor); });
  if (session.recovery_failure_told) return;
  const std::string failure = session.recovery->TakeFailure();
  if (failure.empty()) return;
  session.recovery_failure_told = true;
  if (session.messages != nullptr) {
    *session.messages << session.program << ": no recovery copy of the icon is kept: " << failure
                      << '\n'
                      << std::flush;
  }
}

void FlushSession(Editor& editor) {
  if (!editor.session.recovery) return;
  editor.session.recovery->KeepNow(HasUnsavedChanges(editor), editor.session.version,
                                   [&editor] { return EncodeCopy(editor); });
}

void EndSession(Editor& editor) {
  if (editor.session.recovery) editor.session.recovery->Discard();
}

}  // namespace px
