/*
 * Runs the program from start to exit on scripted machines and checks what is left behind: the
 * exit code, the console text and whether graphics was closed. The exit chain is built by each
 * test and passed in, so handlers installed earlier can be watched too. One test swaps in a
 * display that reports its own end and a recovery job that blocks, to check the order of shutdown
 * across threads. The last covers StartGraphics alone, without the editor around it.
 */
#include "editor/editor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor_test_support.h"
#include "platform/playback/scripted_display.h"

namespace px {
namespace {

using testing::ScriptedMachine;

// Halt(1) comes back as the return value here. The message has to follow the switch to text, or it
// would be lost with the graphics screen.
TEST(RunPixellary, WithoutAMouseEndsAtOnceWithItsMessage) {
  ScriptedMachine scripted("nomouse\nkey q\n", Adapter::kVga);
  ExitChain chain;
  EXPECT_EQ(RunPixellary(scripted.machine(), chain), 1);
  EXPECT_EQ(scripted.console_text(), "PIXELMASON requires a mouse.\r\n");
  EXPECT_FALSE(scripted.machine().screen().graphics());  // closed before the message
}

// The handler installed first stands for whatever was in the chain before the editor. A normal
// quit must reach it and print nothing.
TEST(RunPixellary, QuitEndsWithCodeZeroAndTheTextScreen) {
  ScriptedMachine scripted("click 200 40\nkey q\ntype y\nkey enter\n", Adapter::kEga);
  ExitChain chain;
  bool earlier_handler_ran = false;
  chain.Install([&] { earlier_handler_ran = true; });
  EXPECT_EQ(RunPixellary(scripted.machine(), chain), 0);
  EXPECT_EQ(scripted.console_text(), "");
  EXPECT_FALSE(scripted.machine().screen().graphics());
  EXPECT_TRUE(earlier_handler_ran);  // the exit handler chains on
}

// The exception passes through RunPixellary to the caller, and the screen must still be put back
// on the way. With a mouse present the exit handler has no message to print.
TEST(RunPixellary, AScriptThatRunsOutStillRunsTheExitChain) {
  ScriptedMachine scripted("key 5\n", Adapter::kVga);
  ExitChain chain;
  EXPECT_THROW(RunPixellary(scripted.machine(), chain), ScriptExhausted);
  EXPECT_FALSE(scripted.machine().screen().graphics());
  EXPECT_EQ(scripted.console_text(), "");
}

// A display that says when it is put away.
class WatchedDisplay final : public Display {
 public:
  // Takes over the inner display but only borrows the flag, which must outlive it.
  WatchedDisplay(std::unique_ptr<Display> inner, std::atomic<bool>* gone)
      : inner_(std::move(inner)), gone_(gone) {}
  // The body runs before the members are destroyed, so the flag is up slightly before the inner
  // display goes. It is atomic because another thread polls it.
  ~WatchedDisplay() override { *gone_ = true; }
  bool has_mouse() const override { return inner_->has_mouse(); }
  bool has_keyboard() const override { return inner_->has_keyboard(); }
  void Poll(PollKind kind, Machine& machine) override { inner_->Poll(kind, machine); }

 private:
  std::unique_ptr<Display> inner_;
  std::atomic<bool>* gone_;
};

TEST(RunPixellary, QuitPutsTheWindowAwayWithoutWaitingForTheRecoveryCopy) {
  // The copy's writer is held in its first request, as by a slow disk,
  // until the window is gone.
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::vector<std::string> done;
  EditorStart start;
  // The process number keeps test runs going on at the same time out of each other's directory.
  start.state_dir =
      (std::filesystem::temp_directory_path() / ("px_quit_state_" + std::to_string(::getpid())))
          .string();
  // Stands in for the disk: each request waits until open is set and then notes its kind, null
  // bytes meaning a removal. It captures locals by reference, which holds because run is joined
  // before they go.
  start.recovery_job = [&](const std::string&, const std::vector<uint8_t>* bytes) {
    std::unique_lock lock(mutex);
    opened.wait(lock, [&] { return open; });
    done.push_back(bytes != nullptr ? "write" : "remove");
    return DosResult::Done();
  };
  std::atomic<bool> gone = false;
  std::ostringstream console;
  Machine machine(
      Adapter::kVga,
      std::make_unique<WatchedDisplay>(std::make_unique<ScriptedDisplay>(testing::ParseOrFail(
                                           "click 200 40\nwait 3\nkey q\ntype y\nkey enter\n")),
                                       &gone),
      Console(console));
  ExitChain chain;
  int code = -1;
  std::thread run([&] { code = RunPixellary(machine, chain, start); });
  // Gives up after 10,000 sleeps of a millisecond, some ten seconds, so a window that never goes
  // fails the test instead of hanging it.
  for (int i = 0; i < 10'000 && !gone; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  {
    std::lock_guard lock(mutex);
    // Not an ASSERT: returning here would leave the writer blocked and the thread unjoined. open
    // must be set whatever the outcome.
    EXPECT_TRUE(gone) << "the window stayed while the copy was being written";
    EXPECT_TRUE(done.empty());
    open = true;
  }
  opened.notify_all();
  run.join();
  EXPECT_EQ(code, 0);
  // The write, unless Quit's removal took its place before it began.
  ASSERT_FALSE(done.empty());
  EXPECT_EQ(done.back(), "remove") << "the copy still goes";
  // At most one write and one removal, as the single click gives the copy one change to store.
  EXPECT_LE(done.size(), 2u);
  std::filesystem::remove_all(*start.state_dir);
}

TEST(StartGraphics, StartsTheDetectedModeOfTheAdapter) {
  struct Case {
    Adapter adapter;
    int driver, mode, width, height;
  };
  for (const Case& c :
       {Case{Adapter::kVga, kVGA, kVGAHi, 640, 480}, Case{Adapter::kEga, kEGA, kEGAHi, 640, 350},
        Case{Adapter::kHerc, kHercMono, kHercMonoHi, 720, 348},
        Case{Adapter::kCga, kCGA, kCGAHi, 640, 200}}) {
    // The script is empty because StartGraphics reads neither keys nor mouse; the adapter alone
    // decides what is detected.
    ScriptedMachine scripted("", c.adapter);
    EditorScreen screen(scripted.machine());
    StartGraphics(screen);
    EXPECT_EQ(screen.startup_driver, c.driver);
    EXPECT_EQ(screen.startup_mode, c.mode);
    EXPECT_EQ(scripted.machine().screen().width(), c.width);
    EXPECT_EQ(scripted.machine().screen().height(), c.height);
  }
}

}  // namespace
}  // namespace px
