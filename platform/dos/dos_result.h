#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos_error.h"

namespace px {

// The outcome of a file operation: done, or the DOS error number and the
// place for the run-time error report ("read ICONS.LIB"). A caller that goes
// on after a failure on purpose says so with Ignore().
class [[nodiscard]] DosResult {
 public:
  DosResult() = default;
  static DosResult Done() { return {}; }
  static DosResult Fail(int error, std::string_view operation, std::string_view file) {
    return DosResult(error, std::string(operation) + " " + std::string(file));
  }
  // Done when error is kDosOk, else the failure of operation on file.
  static DosResult From(int error, std::string_view operation, std::string_view file) {
    return error == kDosOk ? Done() : Fail(error, operation, file);
  }

  // The same outcome with its place named anew, for a caller that shows the
  // file by another name than the one the service was given.
  DosResult At(std::string_view operation, std::string_view file) const {
    return From(error_, operation, file);
  }

  bool ok() const { return error_ == kDosOk; }
  int error() const { return error_; }
  const std::string& place() const { return place_; }
  void Ignore() const {}

 private:
  DosResult(int error, std::string place) : error_(error), place_(std::move(place)) {}

  int error_ = kDosOk;
  std::string place_;
};

}  // namespace px
