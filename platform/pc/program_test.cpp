/*
 * Checks the exact bytes a Console writes, when they are handed on, and how a run ends. The cases
 * that stop early go through RunProgram, since it catches the ProgramHalt that Halt and
 * RuntimeErrorStop throw; its return value and the text left in the stream are then compared.
 */
#include "platform/pc/program.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/shown_stream.h"

namespace px {
namespace {

TEST(Console, LinesEndWithCarriageReturnAndLineFeed) {
  std::ostringstream out;
  Console console(out);
  console.Line("Creating ICONS.LIB");
  console.Line();
  console.Text("Extracting A.ICN . . .");
  console.Return();
  console.Line();
  // Return gives the lone CR and the empty Line adds CR LF, hence "\r\r\n" at the end.
  EXPECT_EQ(out.str(), "Creating ICONS.LIB\r\n\r\nExtracting A.ICN . . .\r\r\n");
}

TEST(Console, HandsTextOnOnlyWhenFlushedOrAtTheStop) {
  px::testing::ShownStream stream;
  Console console(stream.out);
  console.Line("Listing of ICONS.LIB");
  console.Text("Extracting A.ICN . . .");
  console.Return();
  EXPECT_EQ(stream.shown(), "") << "no flush a line";
  console.Flush();
  EXPECT_EQ(stream.shown(), "Listing of ICONS.LIB\r\nExtracting A.ICN . . .\r");

  console.Line("Deleting A.ICN . . .");
  ExitChain chain;
  // The lambda never returns normally, so its int result type has to be spelled out to match the
  // body RunProgram takes.
  RunProgram(chain, [&]() -> int { RuntimeErrorStop(console, DosResult::Fail(5, "open", "B")); });
  EXPECT_EQ(stream.shown(),
            "Listing of ICONS.LIB\r\nExtracting A.ICN . . .\rDeleting A.ICN . . .\r\n"
            "Runtime error 5 at open B.\r\n");
}

TEST(RuntimeErrorStop, ReportsAndEndsWithTheErrorNumber) {
  std::ostringstream out;
  Console console(out);
  ExitChain chain;
  int code = RunProgram(chain, [&]() -> int {
    RuntimeErrorStop(console, DosResult::Fail(100, "read", "ICON1.ICS"));
  });
  EXPECT_EQ(code, 100);
  EXPECT_EQ(out.str(), "Runtime error 100 at read ICON1.ICS.\r\n");
}

TEST(ExitChain, RunsLastInstalledFirstAtEveryEnd) {
  std::string order;
  ExitChain chain;
  chain.Install([&] { order += "a"; });
  chain.Install([&] {
    order += "b";
    // Halting in the middle handler neither keeps "a" from running nor replaces the body's code:
    // the run below still gives 0 and "cba".
    Halt(7);
  });
  chain.Install([&] { order += "c"; });
  EXPECT_EQ(RunProgram(chain, [] { return 0; }), 0);
  EXPECT_EQ(order, "cba");

  order.clear();
  chain.Install([&] { order += "x"; });
  EXPECT_EQ(RunProgram(chain, []() -> int { Halt(1); }), 1);
  EXPECT_EQ(order, "x");
  // The run before emptied the chain, so no handler is left to add a second "x".
  EXPECT_EQ(RunProgram(chain, [] { return 3; }), 3);
  EXPECT_EQ(order, "x") << "the chain runs once";
}

}  // namespace
}  // namespace px
