/*
 * Prints the line for a file that a command leaves alone and returns the matching result, so
 * callers can return it directly.
 */
#include "librarian/command_result.h"

#include <string>

#include "platform/dos/link_rule.h"

namespace px {

CommandResult RefuseNonLibrary(Console& console, std::string_view library) {
  console.Line(std::string(library) + " is not an icon library.");
  return CommandResult::Refused();
}

CommandResult RefuseForeignLink(Console& console, std::string_view file) {
  console.Line(ForeignLinkLine(file));
  return CommandResult::SomeRefused();
}

}  // namespace px
