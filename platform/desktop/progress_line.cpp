/*
 * Draws a progress count over itself on one line, holding back by the clock. Update draws, and
 * drawn_length_ keeps the widest text shown, so that Finish, which the destructor also calls, can
 * blank it all.
 */
#include "platform/desktop/progress_line.h"

#include <utility>

namespace px {
namespace {

constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kRedrawTime = std::chrono::milliseconds(100);

}  // namespace

ProgressLine::ProgressLine(std::ostream& stream, bool terminal, std::string verb, size_t total,
                           Clock clock)
    : stream_(stream),
      terminal_(terminal),
      verb_(std::move(verb)),
      total_(total),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      start_(clock_()) {}

ProgressLine::~ProgressLine() { Finish(); }

void ProgressLine::Update(size_t done) {
  if (!terminal_) return;
  const auto now = clock_();
  if (now - start_ < kQuietTime) return;
  // The first drawing does not wait for the redraw time.
  if (drawn_length_ > 0 && now - drawn_at_ < kRedrawTime) return;
  const std::string text = verb_ + " " + std::to_string(done) + " of " + std::to_string(total_);
  std::string line = "\r" + text;
  // Blanks the old tail: 20 characters over 23 get three spaces.
  if (text.size() < drawn_length_) line += std::string(drawn_length_ - text.size(), ' ');
  stream_ << line << std::flush;
  drawn_length_ = std::max(drawn_length_, text.size());
  drawn_at_ = now;
}

void ProgressLine::Finish() {
  if (drawn_length_ == 0) return;
  stream_ << "\r" << std::string(drawn_length_, ' ') << "\r" << std::flush;
  // Makes a second Finish write nothing.
  drawn_length_ = 0;
}

}  // namespace px
