#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "editor/icon_document.h"
#include "editor/recovery.h"
#include "editor/save_folder.h"
#include "editor/undo_history.h"
#include "iconfile/icon.h"
#include "platform/pc/display.h"

// What the editor keeps about the work on its icon besides the icon, its
// file name and its headers: undo and redo, whether there are unsaved
// changes, the window's title and the recovery copy.
//
// One undo step is one command that changed the icon or the size ratio: a
// paint or erase stroke, Fill, New, a SIZE or SHIFT action, a ratio key, Load
// or a Graphics Mode change. Undo puts back the icon (all 2500 cells and the
// size) and the ratio as they were before it, drawn in the current mode.
//
// The title: "PIXELLARY", or "PIXELLARY - NAME" once a Save or Load named the
// icon (NAME as the ICN header has it, upper case, no extension), with "*"
// at the end while the icon differs from what the last Save, Load or New left,
// then the folder Save writes into when it is not the one the editor started
// in ("PIXELLARY - DISK* (~/icons)"). The name shown is the one the name
// prompt still offers: a Graphics Mode change, which forgets it, drops it.
//
// The session is a client of the icon document: a command is a step only
// when it touched the icon or the ratio.
namespace px {

// What an undo step gives back.
struct EditState {
  Icon icon;
  int size_ratio = 1;
  bool operator==(const EditState&) const = default;
};

struct EditSession : DocumentClient {
  void DocumentChanged(const IconDocument& document, const DocumentChange& change) override;

  UndoHistory<EditState> history;
  // The icon as the last Save, Load or New left it (at start the empty icon);
  // none after a recovered start, whose icon was never saved.
  std::optional<Icon> saved_icon = Icon();
  // Counts the changes of the icon and the title, undo and redo included.
  uint64_t version = 0;
  std::string title_name;
  SaveFolder folder;
  // A refused drop: the title says so until the next change.
  std::string title_note;
  uint64_t note_version = 0;
  std::optional<std::string> shown_title;
  // The version the title and the unsaved flag were last worked out for.
  std::optional<uint64_t> checked_version;
  bool unsaved = false;
  // An earlier run's copy was found at an ordinary start: the title says so
  // until the icon is changed or named.
  bool earlier_copy = false;
  // Null: no copy is kept (tests, or no state directory).
  std::unique_ptr<RecoveryCopy> recovery;
  bool recovery_failure_told = false;
  // Standard error, for what the user should know beside the screen.
  std::ostream* messages = nullptr;
  std::string program = "pixellary";
  // The running command changed the icon or the ratio.
  bool step_touched = false;
};

EditState CurrentState(const IconDocument& document);
// Runs a command; when it changed the icon or the ratio it is one undo step.
void RunAsStep(EditSession& session, const IconDocument& document,
               const std::function<void()>& command);
// Ctrl+Z and Ctrl+Y; nothing when there is nothing to undo or redo.
void UndoStep(EditSession& session, IconDocument& document);
void RedoStep(EditSession& session, IconDocument& document);

bool HasUnsavedChanges(const EditSession& session, const IconDocument& document);
// After a Save or Load of the typed name, or New (no name): the icon as it
// stands is the saved one. Counts as a change of the version.
void MarkSaved(EditSession& session, const IconDocument& document,
               std::optional<std::string> typed_name);

std::string EditorTitle(const EditSession& session, const IconDocument& document);
// Once a pass of the command loop: the title when it changed, the recovery
// copy when it is due, a copy that cannot be written told once.
void KeepUp(EditSession& session, const IconDocument& document, Display& display);
// A confirmed Quit: the recovery copy goes (without waiting for the disk).
void EndSession(EditSession& session);
// Any other end (the editor is destroyed without Quit): the newest unsaved
// state is handed to the copy at once.
void FlushSession(EditSession& session, const IconDocument& document);

}  // namespace px
