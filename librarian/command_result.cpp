#include "librarian/command_result.h"

#include <string>

namespace px {

CommandResult RefuseNonLibrary(Console& console, std::string_view library) {
  console.Line(std::string(library) + " is not an icon library.");
  return CommandResult::Refused();
}

}  // namespace px
