#pragma once

#include "editor/edit_session.h"
#include "editor/icon_document.h"
#include "iconfile/icon_files.h"

// The icon being edited with what is kept about it: the document the
// commands change, the edit session that observes it (undo, the title, the
// recovery copy) and the ICN header the last Save wrote.
namespace px {

struct EditedIcon {
  EditedIcon() { document.AddClient(session); }
  // Hands an unsaved icon to the recovery copy when the run did not quit.
  ~EditedIcon() { FlushSession(session, document); }
  EditedIcon(const EditedIcon&) = delete;
  EditedIcon& operator=(const EditedIcon&) = delete;

  IconDocument document;
  // Undo, unsaved changes, the title, the recovery copy.
  EditSession session;
  // The ICN header the last Save wrote; bytes past its texts are kept.
  IcnHeader icn_header;
};

}  // namespace px
