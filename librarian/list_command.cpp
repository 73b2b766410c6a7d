/*
 * Prints a library as a table in one forward walk: read a member's header, skip its image, print
 * its line, add its size. A failure part way ends the walk at once, leaving the lines already
 * printed and no totals.
 */
#include "librarian/list_command.h"

#include <algorithm>

#include "librarian/library_reader.h"

namespace px {
namespace {

constexpr std::string_view kColumns = "Icon Name             Size         Extended Title";
constexpr std::string_view kDashes = "------------          ---------    -------------------------";

}  // namespace

std::string FormatMemberLine(const IcnHeader& header) {
  std::string line = header.name.text();
  // A 9-character name gets 6 blanks and a 12-character one 3. The size is compared before
  // subtracting because 15 - size is unsigned and would wrap for a longer name.
  line.append(std::max<size_t>(3, 15 > line.size() ? 15 - line.size() : 0), ' ');
  std::string size = std::to_string(header.image_size);
  if (size.size() < 10) line.append(10 - size.size(), ' ');
  line += size;
  line += " bytes    ";
  std::string description = header.description.text();
  line += description.empty() ? "<UNTITLED>" : description;
  return line;
}

CommandResult ListIcons(Console& console, const VaultCommandLine& command) {
  // The heading comes first: the library is opened by the walk, so a library
  // that cannot be opened fails under it.
  console.Line();
  console.Line("Listing of " + command.library);
  console.Line();
  console.Line(kColumns);
  console.Line(kDashes);
  LibraryReader library(command.library);
  if (DosResult status = library.Open(command.library, LibraryAccess::kRead); !status.ok()) {
    // Only a file of the wrong format is refused with a message; other open errors go back as
    // failures.
    if (status.error() != kDosFormatInvalid) return CommandResult::Failed(status);
    console.Line();
    return RefuseNonLibrary(console, command.library);
  }
  uint64_t total = 0;
  LibraryMember member;
  while (!library.AtEnd()) {
    if (DosResult status = library.NextMember(&member); !status.ok())
      return CommandResult::Failed(status);
    // Skipping before printing keeps a member with a cut-off image out of the listing.
    if (DosResult status = library.SkipImage(); !status.ok()) return CommandResult::Failed(status);
    console.Line(console.Shown(FormatMemberLine(member.header())));
    total += member.image_size();
  }
  if (DosResult status = library.Close(); !status.ok()) return CommandResult::Failed(status);
  console.Line();
  // The count comes from the library header, not from the loop.
  console.Line(std::to_string(library.header().member_count) + " Icon(s) using " +
               std::to_string(total) + " bytes");
  return CommandResult::Done();
}

}  // namespace px
