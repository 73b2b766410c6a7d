#pragma once

#include <string_view>

#include "librarian/file_status.h"
#include "platform/program.h"

namespace px {

// How a command ended: its exit code, or a failed file operation that the
// program turns into the run-time error stop.
struct CommandResult {
  int exit_code = 0;
  FileStatus failure;

  static CommandResult Done() { return {}; }
  static CommandResult Failed(FileStatus status) { return {status.error, std::move(status)}; }
};

// A file that does not begin with the library signature is refused by every
// command, and left as it is.
CommandResult RefuseNonLibrary(Console& console, std::string_view library);

}  // namespace px
