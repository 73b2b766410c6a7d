#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos_result.h"

// Which symbolic links a write by name follows. A link at the name of a file
// to be written (or at the name a link leads to) is followed only where
// Linux's protected_symlinks rule follows one: its folder is not both sticky
// and world-writable, or the link belongs to the running user, or to the
// folder's owner. Any other link is another user's, planted in a shared
// folder such as /tmp to point a write at a file of the runner's; it is left
// as it is and its file is not written.
namespace px {

// The reason a refused file is not written, for the programs' own texts
// ("Cannot write LINK.ICS: a link owned by another user in a shared folder").
inline constexpr std::string_view kForeignLinkReason =
    "a link owned by another user in a shared folder";

// "NAME is a link owned by another user in a shared folder; not written."
std::string ForeignLinkLine(std::string_view name);

// The file a write to path goes to: path itself when it is no link; else the
// file its links lead to, each one judged by the rule before it is read,
// with the folders on the way resolved. A chain that ends at nothing gives
// path itself (the link is replaced by the file written). kDosForeignLink
// for a link the rule does not follow, kDosPathNotFound for a loop of links,
// placed "write PATH".
DosResult WriteTarget(const std::string& path, std::string* target);

}  // namespace px
