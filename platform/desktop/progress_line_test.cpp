#include "platform/desktop/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace px {
namespace {

using std::chrono::milliseconds;

struct FakeClock {
  std::chrono::steady_clock::time_point now{};
  ProgressLine::Clock Reader() {
    return [this] { return now; };
  }
};

TEST(ProgressLine, ShowsOnATerminalAfterASecondRedrawsInPlaceAndClears) {
  FakeClock clock;
  std::ostringstream out;
  {
    ProgressLine line(out, true, "Exporting", 10000, clock.Reader());
    clock.now += milliseconds(999);
    line.Update(12);
    EXPECT_EQ(out.str(), "");  // a short run shows nothing
    clock.now += milliseconds(1);
    line.Update(4512);
    EXPECT_EQ(out.str(), "\rExporting 4512 of 10000");
    clock.now += milliseconds(50);
    line.Update(4600);  // too soon to redraw
    clock.now += milliseconds(50);
    line.Update(9);  // shorter: the rest of the old line is blanked
    EXPECT_EQ(out.str(), "\rExporting 4512 of 10000\rExporting 9 of 10000   ");
    out.str("");
    line.AddToTotal(-9990);  // the total as the run learns it
    clock.now += milliseconds(100);
    line.Update(10);
    EXPECT_EQ(out.str(), "\rExporting 10 of 10" + std::string(5, ' '));
    out.str("");
  }
  EXPECT_EQ(out.str(), "\r" + std::string(23, ' ') + "\r");
}

TEST(ProgressLine, NeverShowsWhenTheOutputIsNoTerminal) {
  FakeClock clock;
  std::ostringstream out;
  {
    ProgressLine line(out, false, "Exporting", 3, clock.Reader());
    clock.now += std::chrono::seconds(5);
    line.Update(2);
  }
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace px
