#pragma once

#include <string>

#include "editor/edit_session.h"
#include "editor/icon_document.h"

// Files dropped onto the editor's window. The command loop takes a drop only
// between commands: while a prompt, a pick list, Help or About is up it
// waits.
//
// An ICS file opens as Load would read it (one undo step, its name offered,
// the icon saved as it stands) and its folder becomes the one Save writes
// into, as `pixellary FILE.ICS` makes it. A PNG picture becomes the icon as
// `pxpng import --nearest` would make it, unsaved, with the name made from
// the picture's offered. Anything else is refused: a line on standard error,
// a note in the title until the next change, and the icon stays as it is.
namespace px {

void OpenDroppedFile(EditSession& session, IconDocument& document, const std::string& path);

}  // namespace px
