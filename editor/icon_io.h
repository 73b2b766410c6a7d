#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Save and Load commands: NAME.ICS (the cells) and NAME.ICN (the header
// and the preview captured with GetImage). No file error stops the editor; a
// file that Save could not write is named on the prompt line with the reason.
namespace px {

struct DialogScreen;
struct EditedIcon;
class IconDocument;

// The ICS and ICN names a typed file name gives: its dots removed, then the
// extension; case and blanks as typed.
struct IconFileNames {
  std::string ics;
  std::string icn;
};
IconFileNames FileNamesFor(std::string_view typed);
// True when those names are files of the current directory: no path
// separator, before or after the dots go ("../x" would give "/x.ICS").
bool NameStaysInFolder(std::string_view typed);

// The file name prompt shared by Save and Load, the remembered name as its
// initial text. An accepted text is remembered, empty or not; the names
// follow unless the prompt was cancelled or the name is empty.
std::optional<IconFileNames> PromptFileName(const DialogScreen& screen, IconDocument& document,
                                            std::string_view message);

// Save writes both files, each beside its target and renamed over it, so a
// failed write never damages a good file; one failing does not stop the other.
// A name that would leave the current directory is refused: the prompt line
// names it until a key or the right button, nothing is written and the name
// remembered before stays.
// Then each that failed is shown ("Cannot write DISK.ICS: disk full") until a
// key or the right button; the icon stays as it is.
// Once both are written, and after a Load, the icon counts as saved.
void SaveIcon(const DialogScreen& screen, EditedIcon& icon);
// Load replaces the icon only by a whole ICS file of 2530 bytes or more whose
// width and height lie in 2..50; anything else changes nothing.
void LoadIcon(const DialogScreen& screen, EditedIcon& icon);

}  // namespace px
