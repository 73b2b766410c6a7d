#pragma once

#include <string_view>

#include "platform/dos/dos_result.h"
#include "platform/pc/program.h"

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
  // Done, but for files refused with a line each: exit code 5, access denied,
  // as the host's own refusal of such a write would end it.
  static CommandResult SomeRefused() { return {kDosAccessDenied, DosResult::Done()}; }
  bool some_refused() const { return exit_code == kDosAccessDenied && failure.ok(); }
};

// A file that does not begin with the library signature is refused by every
// command, and left as it is.
CommandResult RefuseNonLibrary(Console& console, std::string_view library);

// A file to be written at another user's link in a shared folder is named
// and left as it is (link_rule.h).
CommandResult RefuseForeignLink(Console& console, std::string_view file);

}  // namespace px
