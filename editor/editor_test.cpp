#include "editor/editor.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/editor_test_support.h"

namespace px {
namespace {

using testing::ScriptedMachine;

TEST(RunPixellary, WithoutAMouseEndsAtOnceWithItsMessage) {
  ScriptedMachine scripted("nomouse\nkey q\n", Adapter::kVga);
  ExitChain chain;
  EXPECT_EQ(RunPixellary(scripted.machine(), chain), 1);
  EXPECT_EQ(scripted.console_text(), "PIXELMASON requires a mouse.\r\n");
  EXPECT_FALSE(scripted.machine().screen().graphics());  // closed before the message
}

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

TEST(RunPixellary, AScriptThatRunsOutStillRunsTheExitChain) {
  ScriptedMachine scripted("key 5\n", Adapter::kVga);
  ExitChain chain;
  EXPECT_THROW(RunPixellary(scripted.machine(), chain), ScriptExhausted);
  EXPECT_FALSE(scripted.machine().screen().graphics());
  EXPECT_EQ(scripted.console_text(), "");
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
    ScriptedMachine scripted("", c.adapter);
    ExitChain chain;
    Editor editor(scripted.machine(), chain);
    StartGraphics(editor);
    EXPECT_EQ(editor.startup_driver, c.driver);
    EXPECT_EQ(editor.startup_mode, c.mode);
    EXPECT_EQ(scripted.machine().screen().width(), c.width);
    EXPECT_EQ(scripted.machine().screen().height(), c.height);
  }
}

}  // namespace
}  // namespace px
