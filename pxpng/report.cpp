/*
 * Prints a run's faults and notes, finishing the progress line before each message so the two do
 * not mix on a terminal. Faults and foreign links raise the count behind the exit code; notes do
 * not.
 */
#include "pxpng/report.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/link_rule.h"
#include "pxpng/icon_source.h"

namespace px {

PngReport::PngReport(PngStreams& streams, std::string verb, size_t total)
    : streams_(streams),
      progress_(streams.err, streams.terminal, std::move(verb), total, streams.clock) {}

void PngReport::Fault(const std::string& where, const std::string& reason) {
  progress_.Finish();
  streams_.err << "pxpng: " << where << ": " << reason << "\n" << std::flush;
  ++faults_;
}

void PngReport::ForeignLink(const std::string& file) {
  progress_.Finish();
  streams_.err << "pxpng: " << ForeignLinkLine(file) << "\n" << std::flush;
  ++faults_;
}

void PngReport::WriteFault(const std::string& file, int error, const std::string& what) {
  // Returns at once, since ForeignLink prints its own complete line and counts the fault itself.
  if (error == kDosForeignLink) return ForeignLink(file);
  Fault(file, what + ": " + DosErrorText(error));
}

void PngReport::Note(const std::string& line) {
  progress_.Finish();
  streams_.out << line << "\n" << std::flush;
}

}  // namespace px
