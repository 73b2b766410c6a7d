/*
 * Deletes members by rebuilding the library without them. DeleteMembers opens the library, and
 * RebuildLibrary then puts each member to a callback that prints the "Deleting" line and answers
 * whether to drop it. DeleteIcons supplies a choice by requested name.
 */
#include "librarian/delete_command.h"

#include "librarian/library_rebuild.h"
#include "librarian/member_name.h"

namespace px {

CommandResult DeleteMembers(Console& console, const std::string& library,
                            const std::function<bool(const LibraryMember&)>& chosen,
                            DosFile* opened) {
  console.Line();
  LibraryReader reader(library);
  // An open handle is given up to the reader here, so the caller must not go on using it; with
  // null or a closed one the library is opened by name.
  DosResult status = opened != nullptr && opened->is_open() ? reader.Open(std::move(*opened))
                                                            : reader.Open(library);
  if (!status.ok()) {
    if (status.error() == kDosFormatInvalid) return RefuseNonLibrary(console, library);
    if (status.error() == kDosForeignLink) return RefuseForeignLink(console, library);
    return CommandResult::Failed(status);
  }
  int removed = 0;
  status = RebuildLibrary(
      reader, library,
      [&](const LibraryMember& member) {
        if (!chosen(member)) return false;
        console.Line("Deleting " + console.Shown(member.name()) + " . . .");
        return true;
      },
      &removed);
  // The rebuild can also meet a foreign link, which must end as a refusal with its line and not as
  // a run-time error, so it is tested before the general failure.
  if (status.error() == kDosForeignLink) return RefuseForeignLink(console, library);
  if (!status.ok()) return CommandResult::Failed(status);
  console.Line();
  console.Line(std::to_string(removed) + " icon(s) deleted from " + library);
  return CommandResult::Done();
}

CommandResult DeleteIcons(Console& console, const VaultCommandLine& command, DosFile* opened) {
  const RequestedNames requested(command.icons);
  return DeleteMembers(
      console, command.library,
      [&](const LibraryMember& member) { return requested.Contains(member.name_view()); }, opened);
}

}  // namespace px
