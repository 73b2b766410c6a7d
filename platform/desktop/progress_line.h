#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

// A line that says how far a long run has come ("Exporting 4512 of 10000"),
// shown only on a terminal and only once the run has taken a second, redrawn
// in place at most ten times a second and cleared at the end.
namespace px {

class ProgressLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // terminal false: the line is never shown. clock empty: the steady clock.
  ProgressLine(std::ostream& stream, bool terminal, std::string verb, size_t total,
               Clock clock = {});
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // done of the total are done.
  void Update(size_t done);
  // The total grows (or shrinks) as the run learns more.
  void AddToTotal(std::ptrdiff_t count) { total_ += count; }
  // Clears the line, if it was shown; before anything else is written.
  void Finish();

 private:
  std::ostream& stream_;
  bool terminal_;
  std::string verb_;
  size_t total_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point drawn_at_;
  size_t drawn_length_ = 0;
};

}  // namespace px
