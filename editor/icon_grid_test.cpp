/*
 * Checks the icon grid from both ends: the cell values in the document and the pixels drawn for
 * them. One group of tests calls the grid or the document directly on an EditorBench and reads the
 * screen afterwards; another feeds pointer events through the command loop, as script text or as
 * host events. The same cell (c, r) is looked up in two places, at the middle of its grid cell and
 * at preview pixel (24 + c, 12 + r). Benches and runs are built anew for each test or table row,
 * so no size, ratio or colour carries over.
 */
#include "editor/icon_grid.h"

#include <gtest/gtest.h>

#include <sstream>

#include "editor/editor_test_support.h"

namespace px {
namespace {

using testing::ChangeIcon;
using testing::ColumnClick;
using testing::EditorBench;
using testing::EditorRun;
using testing::Region;
using testing::TextAt;

// On the VGA start-up screen (640 x 480) a 30 x 25 grid has 11 x 10 cells and
// runs from (122, 5) to (452, 255).
constexpr int kCellW = 11;
constexpr int kCellH = 10;

// A point inside cell (c, r) of that grid.
std::string At(int c, int r) {
  // The added 5 lands inside the cell and off its lines: At(2, 3) gives "138 30", between the
  // lines at x = 133 and 144 and y = 25 and 35.
  return std::to_string(122 + (c - 1) * kCellW + 5) + " " +
         std::to_string(5 + (r - 1) * kCellH + 5);
}

// The width and height are cell counts of an icon, not pixels; the two expected sizes are pixels
// from one grid line to the next.
struct CellSizeCase {
  Adapter adapter;
  int driver, mode;
  int width, height;
  int cell_width, cell_height;
};

TEST(ComputeCellSize, TakesAboutHalfTheScreenWithHalvesRoundedAway) {
  // Every row fits q - R(q / 2) + 1, where q is the whole quotient of the largest coordinate by
  // the cell count and R rounds halves up. 639 / 30 gives q = 21 and 21 - 11 + 1 = 11; an even
  // quotient gains one, as 639 / 50 gives q = 12 and 12 - 6 + 1 = 7. Rounding the quotient itself
  // would break the row for 719 / 30, where 24 would give 13.
  const CellSizeCase cases[] = {
      {Adapter::kVga, kVGA, kVGAHi, 2, 25, 160, 10},  // 639 / 479
      {Adapter::kVga, kVGA, kVGAHi, 30, 50, 11, 5},
      {Adapter::kVga, kVGA, kVGAHi, 50, 2, 7, 120},
      {Adapter::kHerc, kHercMono, kHercMonoHi, 30, 25, 12, 7},  // 719 / 347
      {Adapter::kHerc, kHercMono, kHercMonoHi, 50, 50, 8, 4},
      {Adapter::kVga, kVGA, kVGALo, 30, 25, 11, 4},  // 639 / 199
      {Adapter::kVga, kVGA, kVGALo, 30, 50, 11, 2},
      {Adapter::kVga, kVGA, kVGAMed, 30, 2, 11, 88},  // 639 / 349
      {Adapter::kVga, kVGA, kVGAMed, 30, 25, 11, 7},
      {Adapter::kVga, kVGA, kVGAMed, 30, 50, 11, 4},
      {Adapter::kAtt400, kATT400, kATT400Hi, 30, 3, 11, 67},  // 399: 133 - R(66.5) + 1
  };
  for (const CellSizeCase& c : cases) {
    std::ostringstream ignored;
    Machine machine(c.adapter, nullptr, Console(ignored));
    Graph graph(machine);
    Mouse mouse(machine);
    graph.RegisterBGIdriver(c.driver);
    // BGI's InitGraph may write to its driver and mode arguments, so it gets copies and the const
    // table row stays as it is.
    int driver = c.driver;
    int mode = c.mode;
    graph.InitGraph(driver, mode, "");
    // The largest coordinates come from the graphics mode, so without one the sizes below would
    // mean nothing.
    ASSERT_EQ(graph.GraphResult(), grOk);
    IconDocument document;
    IconGrid grid(graph, mouse, document);
    grid.ComputeCellSize(c.width, c.height);
    EXPECT_EQ(grid.cell_width(), c.cell_width) << graph.GetMaxX() << " / " << c.width;
    EXPECT_EQ(grid.cell_height(), c.cell_height) << graph.GetMaxY() << " / " << c.height;
  }
}

TEST(IconGrid, PointsOnLinesBelongToTheCellLeftOrAbove) {
  EditorBench bench("");
  IconGrid& grid = bench.grid();
  // These two edges pin the starting size the table relies on: 122 + 30 * 11 = 452 and 5 + 25 * 10
  // = 255.
  ASSERT_EQ(grid.right(), 452);
  ASSERT_EQ(grid.bottom(), 255);
  struct Case {
    int x, y;
    GridCell cell;
  };
  // Past the border a column is (x - 123) / 11 + 1 in whole numbers: x = 133 gives 10 / 11 = 0, so
  // column 1, and x = 134 gives 1, so column 2. The border itself has no cell to its left or above
  // and counts with the first.
  const Case cases[] = {
      {122, 5, {1, 1}},   // the top-left border
      {133, 15, {1, 1}},  // on the first vertical and horizontal lines
      {134, 16, {2, 2}},  // just past them
      {122 + 7 * 11, 5 + 4 * 10, {7, 4}},
      {452, 255, {30, 25}},  // the bottom-right border
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(grid.InsideGrid(c.x, c.y));
    EXPECT_EQ(grid.PointToCell(c.x, c.y), c.cell) << c.x << ", " << c.y;
  }
  // One pixel beyond the left, right, top and bottom edge in turn, the other coordinate being
  // inside. The first element spells out std::pair, which fixes the type for the plain braces
  // after it.
  for (auto [x, y] : {std::pair{121, 5}, {453, 100}, {200, 4}, {200, 256}}) {
    EXPECT_FALSE(grid.InsideGrid(x, y)) << x << ", " << y;
  }
}

TEST(IconGrid, DrawCellFillsTheInteriorAndThePreviewPixel) {
  EditorBench bench("");
  // The colour comes first, then column and row: colour 5 in cell (2, 3).
  bench.grid().DrawCell(5, 2, 3);
  // Cell (2, 3): lines at x = 133 and 144, y = 25 and 35.
  for (int y = 25; y <= 35; ++y) {
    for (int x = 133; x <= 144; ++x) {
      const bool line = x == 133 || x == 144 || y == 25 || y == 35;
      ASSERT_EQ(bench.At(x, y), line ? 15 : 5) << x << ", " << y;
    }
  }
  // The preview pixel of (2, 3) is (24 + 2, 12 + 3). Its left and upper neighbours must stay
  // background, which would catch an offset wrong by one.
  EXPECT_EQ(bench.At(26, 15), 5);
  EXPECT_EQ(bench.At(25, 15), 0);
  EXPECT_EQ(bench.At(26, 14), 0);
}

TEST(PaintStroke, LeftPaintsNewCellsRightErasesThem) {
  EditorRun run("move " + At(2, 3) + "\ndown left\nmove " + At(3, 3) +
                "\nmove 151 30\nup\nshot painted\n"
                "click 582 83\n"  // COLORS item of colour 4
                "move " +
                At(4, 3) +
                "\ndown left\nup\n"
                "move " +
                At(3, 3) + "\ndown right\nmove " + At(4, 3) + "\nup\nshot erased\n");
  // A run is expected to end by using up its script; if it stopped earlier, the shots and cells
  // below would describe some other moment.
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  const Screen& painted = run.shot("painted");
  EXPECT_EQ(painted.Get(26, 15), 1);
  EXPECT_EQ(painted.Get(27, 15), 1);
  EXPECT_EQ(painted.Get(28, 15), 0);
  // The middle of cell (2, 3) in the grid, (138, 30), has to agree with its preview pixel.
  EXPECT_EQ(painted.Get(122 + kCellW + 5, 25 + 5), 1);

  EXPECT_EQ(run.icon().cell(2, 3), 1);
  EXPECT_EQ(run.icon().cell(3, 3), 0);
  EXPECT_EQ(run.icon().cell(4, 3), 0);  // painted in colour 4, then erased
  EXPECT_EQ(run.At(26, 15), 1);
  EXPECT_EQ(run.At(27, 15), 0);
  EXPECT_EQ(run.At(28, 15), 0);
  // Erasing writes 0 into the cells but leaves the chosen colour alone.
  EXPECT_EQ(run.document().drawing_colour(), 4);
  // The readout follows the stroke's last cell.
  EXPECT_TRUE(TextAt(run.screen(), kVGA, kVGAHi, 30, 79, 15, "4"));
  // The column stands at y = 79 and the row at y = 88. The last cell was erased, not painted, so
  // the readout follows right-button strokes as well.
  EXPECT_TRUE(TextAt(run.screen(), kVGA, kVGAHi, 30, 88, 15, "3"));
}

// The first stroke starts with both buttons down, the second gets its right button while the left
// is held. In both, the later move must not paint, although a button is still down.
TEST(PaintStroke, BothButtonsEndTheStrokeAndPaintNothing) {
  EditorRun run("move " + At(5, 5) + "\ndown both\nmove " + At(6, 5) + "\nup\n" +  //
                "move " + At(7, 5) + "\ndown left\ndown right\nmove " + At(8, 5) + "\nup\n");
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_EQ(run.icon().cell(5, 5), 0);
  EXPECT_EQ(run.icon().cell(6, 5), 0);
  EXPECT_EQ(run.icon().cell(7, 5), 1);  // painted before the second button came
  EXPECT_EQ(run.icon().cell(8, 5), 0);
}

TEST(PaintStroke, ACellIsDrawnOnlyWhenThePointerEntersANewOne) {
  // Holding still, or leaving the grid and coming back into the same cell,
  // draws nothing: the screen does not change between the two shots.
  EditorRun run("move " + At(10, 10) + "\ndown left\nshot first\nwait 3\nmove 600 300\nmove " +
                At(10, 10) + "\nmove 222 96\nshot back\nup\n");
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_EQ(run.shot("first").version(), run.shot("back").version());
  // Cell (10, 10) has its lines at x = 221 and y = 95, so the return to (222, 96) is another pixel
  // of the same cell. This check shows that the press had already painted when the first shot was
  // taken; equal versions alone would also hold if nothing had been painted.
  EXPECT_EQ(run.shot("first").Get(34, 22), 1);
}

// A stroke whose host events all arrive at once (a fast hand, a slow
// picture): every position it passed reaches the loop in turn and paints
// its cell, one cell a position.
TEST(PaintStroke, AStrokeArrivingInOneBurstPaintsEveryCellItCrossed) {
  EditorBench bench("");
  PointerDevice& pointer = bench.machine().pointer();
  const int row_y = 5 + 11 * kCellH + 5;  // row 12
  const auto x_of = [](int c) { return 122 + (c - 1) * kCellW + 5; };
  pointer.HostMoved(x_of(1), row_y);
  pointer.HostButtons(1);
  // The whole stroke is queued before the loop runs once. A loop that looked only at the latest
  // position would miss the cells between.
  for (int c = 2; c <= 30; ++c) pointer.HostMoved(x_of(c), row_y);
  pointer.HostButtons(0);
  pointer.HostMoved(600, 400);
  try {
    // The loop leaves by throwing when its input is used up, which is the normal end here.
    CommandLoop(bench.editor());
  } catch (const ScriptExhausted&) {
  }
  for (int c = 1; c <= 30; ++c) {
    EXPECT_EQ(bench.icon().cell(c, 12), 1) << c;
    EXPECT_EQ(bench.At(24 + c, 12 + 12), 1) << c;
  }
  EXPECT_EQ(bench.icon().cell(15, 11), 0);
  EXPECT_EQ(bench.icon().cell(15, 13), 0);
}

TEST(FillAndNew, FillStaysInsideTheGridNewClearsEverything) {
  EditorBench bench("");
  IconDocument& document = bench.document();
  const Icon& icon = bench.icon();
  // The cells are stored for the full 50 x 50 whatever the size, so values can be planted outside
  // the 10 x 10 part to show which commands reach them.
  ChangeIcon(document, [](Icon& edit) {
    edit.set_cell(11, 3, 9);  // beyond a 10 x 10 icon
    edit.set_cell(3, 11, 9);
    edit.set_cell(50, 50, 9);
    edit.set_size(10, 10);
  });
  document.SetDrawingColour(6);
  document.Fill();
  for (int c = 1; c <= 10; ++c) {
    for (int r = 1; r <= 10; ++r) ASSERT_EQ(icon.cell(c, r), 6);
  }
  EXPECT_EQ(icon.cell(11, 3), 9);
  EXPECT_EQ(icon.cell(3, 11), 9);
  // This cell lies just right of the icon and was never set, so Fill would have left a 6 here had
  // it run one column too far.
  EXPECT_EQ(icon.cell(11, 1), 0);
  EXPECT_EQ(bench.At(25 + 9, 13 + 9), 6);   // preview of cell (10, 10)
  EXPECT_EQ(bench.At(25 + 10, 13 + 2), 0);  // cell (11, 3) is not shown

  document.New();
  // New reaches the hidden cells too, unlike Fill, so the three planted nines must be gone; size
  // and colour stay.
  for (uint8_t cell : icon.cells()) ASSERT_EQ(cell, 0);
  EXPECT_EQ(icon.width(), 10);
  EXPECT_EQ(document.drawing_colour(), 6);
  EXPECT_EQ(bench.At(25, 13), 0);
}

TEST(ResizeGrid, StepsByTheRatioWithin2To50) {
  struct Case {
    int width, height, ratio;
    SizeChange dw, dh;
    int new_width, new_height;
  };
  // A step adds or subtracts the ratio and is then held to the limits, each direction by itself:
  // 45 + 9 = 54 becomes 50, and 5 - 9 = -4 becomes 2.
  const Case cases[] = {
      {50, 45, 9, SizeChange::kGrow, SizeChange::kGrow, 50, 50},
      {5, 3, 9, SizeChange::kShrink, SizeChange::kShrink, 2, 2},
      {30, 25, 1, SizeChange::kKeep, SizeChange::kShrink, 30, 24},
      {30, 25, 3, SizeChange::kGrow, SizeChange::kKeep, 33, 25},
      {2, 2, 1, SizeChange::kShrink, SizeChange::kKeep, 2, 2},
  };
  for (const Case& c : cases) {
    EditorBench bench("");
    IconGrid& grid = bench.grid();
    IconDocument& document = bench.document();
    const Icon& icon = bench.icon();
    ChangeIcon(document, [&c](Icon& edit) { edit.set_size(c.width, c.height); });
    document.SetSizeRatio(c.ratio);
    document.Resize(c.dw, c.dh);
    EXPECT_EQ(icon.width(), c.new_width);
    EXPECT_EQ(icon.height(), c.new_height);
    // The edges follow the cell size for the new icon: at 50 x 50 the cells are 7 x 5, so the grid
    // ends at 122 + 350 = 472 and 5 + 250 = 255.
    EXPECT_EQ(grid.right(), 122 + icon.width() * grid.cell_width());
    EXPECT_EQ(grid.bottom(), 5 + icon.height() * grid.cell_height());
  }
}

TEST(ResizeGrid, HiddenCellsComeBackUnchanged) {
  EditorBench bench("");
  IconDocument& document = bench.document();
  const Icon& icon = bench.icon();
  ChangeIcon(document, [](Icon& edit) {
    edit.set_cell(30, 25, 7);
    edit.set_cell(1, 1, 3);
  });
  ASSERT_EQ(bench.At(54, 37), 7);
  document.SetSizeRatio(10);  // its readout shows before and after alike
  // A copy, since the screen goes on changing while this has to keep the state before the resize.
  const auto before = bench.screen().pixels();

  // At 20 x 15 the cells are 16 x 16 and the grid ends at (442, 245), so (450, 250) lies in the
  // strip that only the old grid covered.
  document.Resize(SizeChange::kShrink, SizeChange::kShrink);
  EXPECT_EQ(icon.width(), 20);
  EXPECT_EQ(icon.height(), 15);
  EXPECT_EQ(icon.cell(30, 25), 7);
  EXPECT_EQ(bench.At(54, 37), 0);  // hidden: not in the preview
  // The old grid's area right of the new one is cleared.
  EXPECT_EQ(bench.At(450, 250), 0);
  EXPECT_TRUE(TextAt(bench.screen(), kVGA, kVGAHi, 54, 70, 15, "20 x 15"));

  document.Resize(SizeChange::kGrow, SizeChange::kGrow);
  EXPECT_EQ(bench.screen().pixels(), before);
}

TEST(Shift, RotatesTheWholeArray) {
  EditorBench bench("");
  IconDocument& document = bench.document();
  const Icon& icon = bench.icon();
  ChangeIcon(document, [](Icon& edit) {
    edit.set_cell(4, 1, 2);   // top row
    edit.set_cell(4, 26, 3);  // below a 30 x 25 icon
  });
  document.ShiftUp();
  EXPECT_EQ(icon.cell(4, 50), 2);
  EXPECT_EQ(icon.cell(4, 25), 3);
  EXPECT_EQ(bench.At(25 + 3, 13 + 24), 3);  // row 26 came into view
  // With the shift above this makes 26: the value goes from row 1 to row 50 and then up 25 more
  // rows to row 25.
  for (int i = 0; i < 25; ++i) document.ShiftUp();
  EXPECT_EQ(icon.cell(4, 25), 2);  // the lost row is back in row 25

  struct Direction {
    const char* name;
    void (IconDocument::*shift)();
    GridCell from, to;
  };
  const Direction directions[] = {
      {"up", &IconDocument::ShiftUp, {7, 1}, {7, 50}},
      {"down", &IconDocument::ShiftDown, {7, 50}, {7, 1}},
      {"left", &IconDocument::ShiftLeft, {1, 7}, {50, 7}},
      {"right", &IconDocument::ShiftRight, {50, 7}, {1, 7}},
  };
  for (const Direction& d : directions) {
    EditorBench fresh("");
    IconDocument& g = fresh.document();
    const Icon& cells = fresh.icon();
    // Neighbours differ by 3 across and by 1 down, modulo 16, and the two edge cells compared
    // below differ as well, so a shift that did nothing fails.
    ChangeIcon(g, [](Icon& edit) {
      for (int c = 1; c <= 50; ++c) {
        for (int r = 1; r <= 50; ++r) edit.set_cell(c, r, static_cast<uint8_t>((c * 3 + r) % 16));
      }
    });
    const CellArray start = cells.cells();
    (g.*d.shift)();
    EXPECT_EQ(cells.cell(d.to.column, d.to.row), start[CellIndex(d.from.column, d.from.row)])
        << d.name;
    // One shift is already done, so 49 more complete the circle of 50, hidden cells included.
    for (int i = 1; i < 50; ++i) (g.*d.shift)();
    EXPECT_EQ(cells.cells(), start) << d.name << ": 50 shifts are the identity";
  }
}

// Each SHIFT arrow clicked on its panel: the grid and the preview show every
// cell rotated, those that came in from the hidden part or the far edge too.
TEST(Shift, EveryArrowShowsTheRotatedCellsOnScreen) {
  struct Case {
    const char* name;
    int item;    // on the SHIFT panel
    int dc, dr;  // the cell now at (c, r) came from (c + dc, r + dr)
  };
  const Case cases[] = {
      {"up", 1, 0, +1}, {"down", 2, 0, -1}, {"right", 3, -1, 0}, {"left", 4, +1, 0}};
  // Maps 0 to 50 and 51 to 1, leaving 1 to 50 as they are. Adding 49 instead of subtracting 1
  // keeps the operand of % from going negative at 0.
  const auto wrapped = [](int i) { return (i + 49) % 50 + 1; };
  for (const Case& k : cases) {
    EditorBench bench(ColumnClick(639 - 125, 81, 6, k.item));
    const Icon& icon = bench.icon();
    ChangeIcon(bench.document(), [](Icon& edit) {
      for (int c = 1; c <= 50; ++c) {
        for (int r = 1; r <= 50; ++r)
          edit.set_cell(c, r, static_cast<uint8_t>((c * 5 + r * 3) % 16));
      }
    });
    // A copy: icon refers to the live document and will show the shifted cells after the loop.
    const Icon before = icon;
    try {
      CommandLoop(bench.editor());
    } catch (const ScriptExhausted&) {
    }
    ASSERT_NE(icon, before) << k.name << ": the arrow did not shift";
    for (int c = 1; c <= 30; ++c) {
      for (int r = 1; r <= 25; ++r) {
        // For "right", column 1 takes old column 50, since wrapped(0) is 50; for "up", row 25
        // takes old row 26, which was hidden until then.
        const int expected = before.cell(wrapped(c + k.dc), wrapped(r + k.dr));
        ASSERT_EQ(bench.At(24 + c, 12 + r), expected)
            << k.name << ": preview of " << c << ", " << r;
        ASSERT_EQ(bench.At(122 + (c - 1) * kCellW + 5, 5 + (r - 1) * kCellH + 5), expected)
            << k.name << ": grid cell " << c << ", " << r;
      }
    }
    EXPECT_EQ(bench.At(24 + 31, 13), 0) << k.name << ": the preview beyond the icon";
  }
}

TEST(Readouts, SizeRatioAndSwatch) {
  EditorBench bench("");
  IconDocument& document = bench.document();
  document.SetSizeRatio(7);
  EXPECT_TRUE(TextAt(bench.screen(), kVGA, kVGAHi, 102, 132, 15, "7"));
  document.SetDrawingColour(12);
  // Both corners count, so the area is 93 - 15 + 1 = 79 wide and 126 - 108 + 1 = 19 high. The
  // points below lie one pixel outside it, on the frame, which must keep colour 15.
  EXPECT_EQ(Region(bench.screen(), 15, 108, 93, 126), std::vector<uint8_t>(79 * 19, 12));
  for (auto [x, y] : {std::pair{14, 107}, {94, 127}, {50, 107}, {14, 120}}) {
    EXPECT_EQ(bench.At(x, y), 15) << x << ", " << y;
  }
}

}  // namespace
}  // namespace px
