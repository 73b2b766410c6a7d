// InitGraph, CloseGraph, detection, driver registration and the state before
// graphics is started.

#include <gtest/gtest.h>

#include <functional>

#include "screenkit/graph/graph.h"
#include "screenkit/graph/graph_test_support.h"

namespace px {
namespace {

using testing::GraphBench;

// The adapter in the machine, what is asked of InitGraph, and the GraphResult code that must
// follow.
struct InitCase {
  Adapter adapter;
  int driver;
  int mode;
  int result;
};

class InitGraphResult : public ::testing::TestWithParam<InitCase> {};

TEST_P(InitGraphResult, MatchesWhatTheAdapterCanShow) {
  const InitCase& c = GetParam();
  GraphBench bench(c.adapter);
  // Copies, because InitGraph takes both by reference and writes to them; c.driver has to stay as
  // it was for the last check.
  int driver = c.driver;
  int mode = c.mode;
  bench.graph.InitGraph(driver, mode, "");
  // Reading the code resets it to grOk, so it is read just once and the checks below go by
  // c.result.
  EXPECT_EQ(bench.graph.GraphResult(), c.result);
  EXPECT_EQ(bench.graph.initialized(), c.result == grOk);
  EXPECT_EQ(bench.machine.screen().graphics(), c.result == grOk);
  // A failure hands the error back in the driver argument.
  EXPECT_EQ(driver, c.result == grOk ? c.driver : c.result);
}

// The kEGAMono rows on a VGA show the order of the checks: kEGAMonoHi exists but cannot be shown,
// giving grNotDetected, while mode 0 does not exist in that driver and gives grInvalidMode, so the
// mode number is judged before the adapter. Related adapters are still told apart: kEga64 refuses
// kEGA yet takes kEGA64.
INSTANTIATE_TEST_SUITE_P(
    Cases, InitGraphResult,
    ::testing::Values(
        InitCase{Adapter::kVga, kVGA, kVGAHi, grOk}, InitCase{Adapter::kVga, kVGA, kVGALo, grOk},
        InitCase{Adapter::kVga, kEGA, kEGAHi, grOk},
        InitCase{Adapter::kVga, kEGA64, kEGA64Hi, grOk},
        InitCase{Adapter::kVga, kMCGA, kMCGAHi, grOk}, InitCase{Adapter::kVga, kCGA, kCGAC1, grOk},
        InitCase{Adapter::kVga, kHercMono, kHercMonoHi, grNotDetected},
        InitCase{Adapter::kVga, kATT400, kATT400Hi, grNotDetected},
        InitCase{Adapter::kVga, kPC3270, kPC3270Hi, grNotDetected},
        InitCase{Adapter::kVga, kEGAMono, kEGAMonoHi, grNotDetected},
        InitCase{Adapter::kEga, kEGA, kEGAHi, grOk}, InitCase{Adapter::kEga, kCGA, kCGAHi, grOk},
        InitCase{Adapter::kEga, kVGA, kVGAHi, grNotDetected},
        InitCase{Adapter::kEga, kMCGA, kMCGAMed, grNotDetected},
        InitCase{Adapter::kEga64, kEGA, kEGALo, grNotDetected},
        InitCase{Adapter::kEga64, kEGA64, kEGA64Hi, grOk},
        InitCase{Adapter::kCga, kEGA, kEGALo, grNotDetected},
        InitCase{Adapter::kHerc, kCGA, kCGAHi, grNotDetected},
        InitCase{Adapter::kHerc, kHercMono, kHercMonoHi, grOk},
        InitCase{Adapter::kAtt400, kCGA, kCGAHi, grOk},
        InitCase{Adapter::kPc3270, kVGA, kVGAHi, grNotDetected},
        // Mode numbers the driver does not have.
        InitCase{Adapter::kVga, kVGA, 3, grInvalidMode},
        InitCase{Adapter::kVga, kEGAMono, 0, grInvalidMode},
        InitCase{Adapter::kHerc, kHercMono, 1, grInvalidMode},
        // No driver for IBM 8514 is linked in; no such driver 11.
        InitCase{Adapter::kVga, kIBM8514, 0, grFileNotFound},
        InitCase{Adapter::kVga, 11, 0, grInvalidDriver},
        InitCase{Adapter::kVga, -3, 0, grInvalidDriver}));

TEST(InitGraph, NeedsTheDriverRegistered) {
  GraphBench bench;
  // Registration belongs to the Graph and not to the Machine: bench.graph has its drivers on this
  // same machine, yet bare starts with none.
  Graph bare(bench.machine);  // nothing registered
  int driver = kVGA;
  int mode = kVGAHi;
  bare.InitGraph(driver, mode, "");
  EXPECT_EQ(bare.GraphResult(), grFileNotFound);
  EXPECT_FALSE(bare.initialized());

  // The CGA driver image serves MCGA too, but not EGA/VGA.
  EXPECT_EQ(bare.RegisterBGIdriver(kCGA), kCGA);
  // Both are set again because the failed call put its error code in driver.
  driver = kMCGA;
  mode = kMCGAHi;
  bare.InitGraph(driver, mode, "");
  EXPECT_EQ(bare.GraphResult(), grOk);
  driver = kVGA;
  mode = kVGAHi;
  bare.InitGraph(driver, mode, "");
  EXPECT_EQ(bare.GraphResult(), grFileNotFound);
}

TEST(InitGraph, RegisteringAnUnknownDriverFails) {
  GraphBench bench;
  // The error comes back as the return value and is also kept for GraphResult. InitGraph answers
  // the same driver number with grFileNotFound instead.
  EXPECT_EQ(bench.graph.RegisterBGIdriver(kIBM8514), grInvalidDriver);
  EXPECT_EQ(bench.graph.GraphResult(), grInvalidDriver);
  EXPECT_EQ(bench.graph.RegisterBGIdriver(42), grInvalidDriver);
}

// DetectGraph reports a driver and mode, while InitGraph with kDetect picks them and starts; both
// must arrive at the pair DetectAdapter gives.
TEST(InitGraph, DetectStartsEachAdapterInItsBestMode) {
  for (Adapter adapter :
       {Adapter::kCga, Adapter::kMcga, Adapter::kEga, Adapter::kEga64, Adapter::kEgaMono,
        Adapter::kHerc, Adapter::kAtt400, Adapter::kVga, Adapter::kPc3270}) {
    SCOPED_TRACE(AdapterName(adapter));
    GraphBench bench(adapter);
    int detected_driver = -1;
    int detected_mode = -1;
    bench.graph.DetectGraph(detected_driver, detected_mode);
    EXPECT_EQ(detected_driver, DetectAdapter(adapter).driver);
    EXPECT_EQ(detected_mode, DetectAdapter(adapter).mode);

    int driver = kDetect;
    int mode = 0;
    bench.graph.InitGraph(driver, mode, "");
    // Stops here on failure, as driver would then hold an error code and FindMode could return
    // null, which the lines below dereference.
    ASSERT_EQ(bench.graph.GraphResult(), grOk);
    EXPECT_EQ(driver, detected_driver);
    EXPECT_EQ(mode, detected_mode);
    const ModeInfo* info = FindMode(driver, mode);
    EXPECT_EQ(bench.graph.GetMaxX(), info->width - 1);
    EXPECT_EQ(bench.graph.GetMaxY(), info->height - 1);
    EXPECT_EQ(bench.graph.GetMaxColor(), info->colors - 1);
    EXPECT_EQ(bench.machine.screen().width(), info->width);
    EXPECT_EQ(bench.machine.screen().height(), info->height);
  }
}

// The second Start comes with no CloseGraph between, so InitGraph itself has to put back each
// setting changed here.
TEST(InitGraph, StartsWithTheDefaults) {
  GraphBench bench;
  bench.Start(kEGA, kEGAHi);
  // Leave settings and pixels behind, then start again.
  bench.graph.SetColor(3);
  // From here coordinates count from (10, 10), so the PutPixel at (0, 0) below lights screen pixel
  // (10, 10), the one read after the restart.
  bench.graph.SetViewPort(10, 10, 20, 20, false);
  bench.graph.SetWriteMode(XORPut);
  bench.graph.SetLineStyle(DashedLn, 0, NormWidth);
  bench.graph.SetFillStyle(EmptyFill, 2);
  bench.graph.MoveTo(5, 6);
  bench.graph.PutPixel(0, 0, 9);
  bench.Start(kVGA, kVGAHi);
  ASSERT_TRUE(bench.started);

  EXPECT_EQ(bench.graph.GetColor(), 15);
  ViewPortType viewport;
  bench.graph.GetViewSettings(viewport);
  EXPECT_EQ(viewport.x1, 0);
  EXPECT_EQ(viewport.y1, 0);
  EXPECT_EQ(viewport.x2, 639);
  EXPECT_EQ(viewport.y2, 479);
  EXPECT_TRUE(viewport.clip);
  EXPECT_EQ(bench.graph.GetX(), 0);
  EXPECT_EQ(bench.graph.GetY(), 0);
  EXPECT_EQ(bench.graph.GetPixel(10, 10), 0);  // screen cleared

  // Solid fill in the highest colour, solid copied lines.
  bench.graph.Bar(0, 0, 1, 0);
  bench.graph.Line(0, 1, 4, 1);
  // The second pass tells the write modes apart: under a leftover XORPut it would cancel the
  // first, 15 xor 15 being 0, and the row would read as dots. A leftover dashed style would leave
  // gaps.
  bench.graph.Line(0, 1, 4, 1);
  EXPECT_EQ(bench.Picture(0, 0, 4, 1), testing::Rows({"FF...", "FFFFF"}));
}

TEST(InitGraph, FailureLeavesARunningModeAlone) {
  GraphBench bench;
  bench.Start(kVGA, kVGAHi);
  bench.graph.PutPixel(3, 3, 7);
  int driver = kHercMono;
  int mode = kHercMonoHi;
  // The VGA cannot show this mode, so the request has to be turned down before the running screen
  // is touched.
  bench.graph.InitGraph(driver, mode, "");
  EXPECT_EQ(bench.graph.GraphResult(), grNotDetected);
  EXPECT_TRUE(bench.graph.initialized());
  EXPECT_EQ(bench.graph.GetMaxX(), 639);
  EXPECT_EQ(bench.graph.GetPixel(3, 3), 7);
}

TEST(GraphResult, IsResetByReading) {
  GraphBench bench;
  bench.Start(kVGA, kVGAHi);
  // The right edge 1 lies left of the left edge 5, so the viewport is refused and grError is
  // stored.
  bench.graph.SetViewPort(5, 5, 1, 1, true);
  EXPECT_EQ(bench.graph.GraphResult(), grError);
  EXPECT_EQ(bench.graph.GraphResult(), grOk);
}

TEST(CloseGraph, ReturnsToTheTextScreen) {
  GraphBench bench;
  bench.Start(kVGA, kVGAHi);
  bench.graph.CloseGraph();
  EXPECT_FALSE(bench.graph.initialized());
  EXPECT_FALSE(bench.machine.screen().graphics());
  EXPECT_EQ(bench.graph.mode_info(), nullptr);
  bench.graph.CloseGraph();  // a second close does nothing
  EXPECT_FALSE(bench.machine.screen().graphics());
  // Registration survives: graphics can start again.
  bench.Start(kVGA, kVGAMed);
  EXPECT_TRUE(bench.started);
  // kVGAMed has 350 rows, so 349 shows the new mode in force rather than the 479 of the closed
  // one.
  EXPECT_EQ(bench.graph.GetMaxY(), 349);
}

// Every call that needs graphics, made before InitGraph or after CloseGraph.
struct UninitialisedCall {
  // Also the test's name suffix, through the generator at the end of the list, so it must be
  // unique and hold just letters, digits and underscores.
  const char* name;
  std::function<void(Graph&)> call;
};

class Uninitialised : public ::testing::TestWithParam<UninitialisedCall> {};

TEST_P(Uninitialised, HaltsWithTheBgiError) {
  // Two ways to be without graphics: never started, and started then closed. Each pass builds its
  // own bench, so the console holds the output of one call alone.
  for (bool closed : {false, true}) {
    GraphBench bench;
    if (closed) {
      bench.Start(kVGA, kVGAHi);
      bench.graph.CloseGraph();
    }
    try {
      GetParam().call(bench.graph);
      ADD_FAILURE() << GetParam().name << " returned";
    } catch (const ProgramHalt& halt) {
      EXPECT_EQ(halt.exit_code, 1);
    }
    // The whole output is compared, so the message has to appear exactly once with nothing before
    // or after it.
    EXPECT_EQ(bench.console.str(), "BGI Error: Graphics not initialized (use InitGraph)\r\n");
    EXPECT_FALSE(bench.machine.screen().graphics());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, Uninitialised,
    ::testing::Values(
        UninitialisedCall{"GetMaxX", [](Graph& g) { g.GetMaxX(); }},
        UninitialisedCall{"GetMaxY", [](Graph& g) { g.GetMaxY(); }},
        UninitialisedCall{"GetMaxColor", [](Graph& g) { g.GetMaxColor(); }},
        UninitialisedCall{"SetColor", [](Graph& g) { g.SetColor(1); }},
        UninitialisedCall{"SetFillStyle", [](Graph& g) { g.SetFillStyle(SolidFill, 1); }},
        UninitialisedCall{"SetLineStyle", [](Graph& g) { g.SetLineStyle(SolidLn, 0, 1); }},
        UninitialisedCall{"SetWriteMode", [](Graph& g) { g.SetWriteMode(XORPut); }},
        UninitialisedCall{"ClearDevice", [](Graph& g) { g.ClearDevice(); }},
        UninitialisedCall{"MoveTo", [](Graph& g) { g.MoveTo(1, 1); }},
        UninitialisedCall{"PutPixel", [](Graph& g) { g.PutPixel(1, 1, 1); }},
        UninitialisedCall{"PutPixelColumns",
                          [](Graph& g) {
                            const uint8_t colour = 1;
                            g.PutPixelColumns(0, 0, 1, 1, &colour, 1);
                          }},
        UninitialisedCall{"GetPixel", [](Graph& g) { g.GetPixel(1, 1); }},
        UninitialisedCall{"Line", [](Graph& g) { g.Line(0, 0, 5, 5); }},
        UninitialisedCall{"Rectangle", [](Graph& g) { g.Rectangle(0, 0, 5, 5); }},
        UninitialisedCall{"Bar", [](Graph& g) { g.Bar(0, 0, 5, 5); }},
        UninitialisedCall{"Bar3D", [](Graph& g) { g.Bar3D(0, 5, 5, 9, 3, true); }},
        UninitialisedCall{"OutTextXY", [](Graph& g) { g.OutTextXY(0, 0, "A"); }},
        UninitialisedCall{"GetViewSettings",
                          [](Graph& g) {
                            ViewPortType v;
                            g.GetViewSettings(v);
                          }},
        UninitialisedCall{"SetViewPort", [](Graph& g) { g.SetViewPort(0, 0, 9, 9, true); }},
        UninitialisedCall{"ImageSize", [](Graph& g) { g.ImageSize(0, 0, 3, 3); }},
        UninitialisedCall{"GetImage",
                          [](Graph& g) {
                            // The area 0 to 3 both ways is 4 x 4 pixels; in four planes that needs
                            // 4 + 4 * 4 + 2 = 22 bytes, well inside 64.
                            uint8_t block[64] = {};
                            g.GetImage(0, 0, 3, 3, block);
                          }},
        UninitialisedCall{"PutImage",
                          [](Graph& g) {
                            // Zeroed header words mean a 1 x 1 image, since they hold the size
                            // less one. One four-plane row takes 4 bytes, so 4 + 4 = 8 reaches the
                            // end of the pixels; the reserved word is not read.
                            const uint8_t block[8] = {};
                            g.PutImage(0, 0, block, CopyPut);
                          }}),
    [](const ::testing::TestParamInfo<UninitialisedCall>& param) { return param.param.name; });

// The counterpart of the halting calls: these must work with no graphics started. A halt would
// throw ProgramHalt out of the test and fail it.
TEST(Uninitialised, StartAndQueryCallsDoNotHalt) {
  GraphBench bench;
  EXPECT_FALSE(bench.graph.initialized());
  EXPECT_EQ(bench.graph.mode_info(), nullptr);
  EXPECT_EQ(bench.graph.GraphResult(), grOk);
  bench.graph.CloseGraph();
  int driver = 0;
  int mode = 0;
  bench.graph.DetectGraph(driver, mode);
  EXPECT_EQ(bench.console.str(), "");
}

}  // namespace
}  // namespace px
