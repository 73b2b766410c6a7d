#pragma once

#include <ostream>
#include <string>

#include "platform/desktop/progress_line.h"

// Where pxpng's commands write: informative lines on the output, one line a
// fault on the error stream ("pxpng: WHERE: REASON"), the progress line on a
// terminal.
namespace px {

struct PngStreams {
  std::ostream& out;
  std::ostream& err;
  bool terminal = false;        // the error stream is a terminal
  ProgressLine::Clock clock{};  // empty: the steady clock
};

class PngReport {
 public:
  PngReport(PngStreams& streams, std::string verb, size_t total);

  void Fault(const std::string& where, const std::string& reason);
  // A file to be written at another user's link in a shared folder, left as
  // it is: "pxpng: FILE is a link owned by another user ...; not written."
  void ForeignLink(const std::string& file);
  // The fault for a file that could not be written: the error's text after
  // what (a foreign link gets its own line).
  void WriteFault(const std::string& file, int error, const std::string& what);
  void Note(const std::string& line);
  void Progress(size_t done) { progress_.Update(done); }
  void AddToTotal(std::ptrdiff_t count) { progress_.AddToTotal(count); }
  int faults() const { return faults_; }
  // 0 when every file was done, else 1.
  int ExitCode() const { return faults_ == 0 ? 0 : 1; }

 private:
  PngStreams& streams_;
  ProgressLine progress_;
  int faults_ = 0;
};

}  // namespace px
