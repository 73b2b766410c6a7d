#include "pxpng/report.h"

namespace px {

PngReport::PngReport(PngStreams& streams, std::string verb, size_t total)
    : streams_(streams),
      progress_(streams.err, streams.terminal, std::move(verb), total, streams.clock) {}

void PngReport::Fault(const std::string& where, const std::string& reason) {
  progress_.Finish();
  streams_.err << "pxpng: " << where << ": " << reason << "\n" << std::flush;
  ++faults_;
}

void PngReport::Note(const std::string& line) {
  progress_.Finish();
  streams_.out << line << "\n" << std::flush;
}

}  // namespace px
