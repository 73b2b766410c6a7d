#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/dos_error.h"

namespace px {

// DOS "format invalid" (0Bh): the file does not begin with the library
// signature. The commands report it with a message, never as a run-time error.
constexpr int kDosFormatInvalid = 11;

// The outcome of a file operation: a DOS error number and, on failure, the
// place for the run-time error report ("read ICONS.LIB").
struct FileStatus {
  int error = kDosOk;
  std::string place;

  bool ok() const { return error == kDosOk; }
  static FileStatus Ok() { return {}; }
  static FileStatus Fail(int error, std::string_view operation, std::string_view file) {
    return {error, std::string(operation) + " " + std::string(file)};
  }
};

}  // namespace px
