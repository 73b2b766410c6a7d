#pragma once

#include <string_view>

#include "platform/dos_result.h"
#include "platform/program.h"

namespace px {

// How a command ended: done (exit code 0), refused with its message shown
// (exit code 1), or a failed file operation that the program turns into the
// run-time error stop (exit code the DOS error).
struct [[nodiscard]] CommandResult {
  int exit_code = 0;
  DosResult failure;

  static CommandResult Done() { return {}; }
  static CommandResult Refused() { return {1, DosResult::Done()}; }
  static CommandResult Failed(DosResult failed) { return {failed.error(), std::move(failed)}; }
};

// A file that does not begin with the library signature is refused by every
// command, and left as it is.
CommandResult RefuseNonLibrary(Console& console, std::string_view library);

}  // namespace px
