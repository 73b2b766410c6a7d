/*
 * Runs the whole editor from short scripts of key and mouse lines and checks the pixels, menu
 * panels and icon that result. An EditorRun takes the script and an adapter, plays it through the
 * command loop and keeps the final state along with any named shots. ran_out() tells that the
 * script ended while the editor was still running, and is checked first so that a run stopped
 * otherwise isn't judged by its screen. Coordinates are screen pixels, and runs that name no
 * adapter use the 640 x 480 figures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_test_support.h"

namespace px {
namespace {

using testing::ColumnClick;
using testing::Differences;
using testing::EditorRun;
using testing::MainMenuClick;
using testing::Region;
using testing::TextAt;

// One adapter's expected screen. max_x and max_y are the last pixel positions, one less than the
// width and height; colours is a count, so the highest colour number is one less as well.
struct LayoutCase {
  Adapter adapter;
  int driver, mode;
  int max_x, max_y;
  int colours;
  int cell_width, cell_height;
};

// Cell sizes follow the screen: 30 columns of 11 pixels make a grid 330 wide on EGA and VGA, while
// Hercules has room for 12, which makes 360.
const LayoutCase kLayouts[] = {
    {Adapter::kEga, kEGA, kEGAHi, 639, 349, 16, 11, 7},
    {Adapter::kVga, kVGA, kVGAHi, 639, 479, 16, 11, 10},
    {Adapter::kHerc, kHercMono, kHercMonoHi, 719, 347, 2, 12, 7},
};

TEST(StartUpScreen, MatchesTheLayoutInEachMode) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(std::to_string(c.max_x + 1) + " x " + std::to_string(c.max_y + 1));
    // An empty script stops the run with the start-up screen as nobody has touched it.
    EditorRun run("", c.adapter);
    ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
    const Screen& s = run.screen();
    ASSERT_EQ(s.width(), c.max_x + 1);
    ASSERT_EQ(s.height(), c.max_y + 1);
    // The foreground is the highest colour: 15 with 16 colours, 1 on the two-colour Hercules.
    const int fg = c.colours - 1;
    // Measured from the bottom edge, so it moves with the mode: row 432 on VGA, 302 on EGA.
    const int frame_bottom = c.max_y - 47;

    // The frame, the three dividers and the gap above the main menu.
    for (int x = 1; x <= c.max_x; ++x) {
      ASSERT_EQ(s.Get(x, 1), fg) << x;
      ASSERT_EQ(s.Get(x, frame_bottom), fg) << x;
      // On VGA the blank rows are 433 to 443; the menu's first row is 444.
      for (int y = frame_bottom + 1; y < c.max_y - 35; ++y)
        ASSERT_EQ(s.Get(x, y), 0) << x << "," << y;
    }
    for (int y = 1; y <= frame_bottom; ++y) {
      // The frame's left side, the two upright dividers and the frame's right side: 1, 115, 489
      // and 639 on a 640-wide screen. Column 0 stays blank because the frame starts at 1.
      for (int x : {1, 115, c.max_x - 150, c.max_x}) ASSERT_EQ(s.Get(x, y), fg) << x << "," << y;
      ASSERT_EQ(s.Get(0, y), 0);
    }
    // The level divider belongs to the left part alone, which is why column 116, just past the
    // upright one, must be blank.
    for (int x = 1; x <= 115; ++x) ASSERT_EQ(s.Get(x, 68), fg) << x;
    EXPECT_EQ(s.Get(116, 68), 0);

    // Captions and labels.
    const auto text = [&](int x, int y, std::string_view t) {
      return TextAt(s, c.driver, c.mode, x, y, fg, t);
    };
    EXPECT_TRUE(text(25, 3, "Icon"));
    EXPECT_TRUE(text(c.max_x - 110, 3, "Tool Menu"));
    EXPECT_TRUE(text(6, 70, "Grid: "));
    EXPECT_TRUE(text(54, 70, "30 x 25"));
    EXPECT_TRUE(text(6, 79, "X: "));
    EXPECT_TRUE(text(6, 88, "Y: "));
    // The cell readout's bar (30, 88)-(50, 97) takes the label's top row
    // there: the pointer starts on the grid.
    EXPECT_TRUE(text(6, 97, "Dra"));
    EXPECT_TRUE(text(54, 97, "g Color"));
    EXPECT_TRUE(text(6, 132, "Size Ratio:"));
    EXPECT_TRUE(text(102, 132, "1"));
    for (auto [x, top, caption] : {std::tuple{c.max_x - 140, 8, "SIZE"},
                                   {c.max_x - 80, 8, "COLORS"},
                                   {c.max_x - 140, 73, "SHIFT"}}) {
      const std::string letters = caption;
      for (size_t i = 0; i < letters.size(); ++i) {
        // Captions run downwards, one letter every 8 pixels, the first 8 below top. The S of SIZE
        // thus sits at 16 and that of SHIFT at 81, level with the first item of the panel beside
        // each.
        EXPECT_TRUE(text(x, top + 8 * static_cast<int>(i + 1), letters.substr(i, 1)));
      }
    }

    // The swatch in drawing colour 1.
    EXPECT_EQ(s.Get(14, 107), fg);
    EXPECT_EQ(s.Get(94, 127), fg);
    // The inside of the outline whose corners were just checked: columns 15 to 93 are 79 pixels
    // and rows 108 to 126 are 19.
    EXPECT_EQ(Region(s, 15, 108, 93, 126), std::vector<uint8_t>(79 * 19, 1));

    // The empty grid, from (122, 5).
    IconGrid& grid = run.grid();
    EXPECT_EQ(grid.cell_width(), c.cell_width);
    EXPECT_EQ(grid.cell_height(), c.cell_height);
    // The closing line lies one full grid past the first: 122 + 30 * 11 = 452 on EGA and VGA, 122
    // + 30 * 12 = 482 on Hercules.
    const int right = 122 + 30 * c.cell_width;
    const int bottom = 5 + 25 * c.cell_height;
    EXPECT_EQ(grid.right(), right);
    EXPECT_EQ(grid.bottom(), bottom);
    EXPECT_EQ(s.Get(122, 5), fg);
    EXPECT_EQ(s.Get(right, bottom), fg);
    EXPECT_EQ(s.Get(right + 1, bottom), 0);
    EXPECT_EQ(s.Get(123, 6), 0);
    // The line between the first two columns, one cell width along: x = 133 with cells of 11.
    EXPECT_EQ(s.Get(122 + c.cell_width, 6), fg);

    // The panels: the main menu at GetMaxY - 35, the columns at the right.
    const MenuSystem& menu = run.editor().screen.menu;
    ASSERT_EQ(menu.count(), 4);
    EXPECT_FALSE(menu.hidden());
    struct PanelAt {
      int number, x, y, items;
    };
    // The first three panels hold the same number of items in every mode, while the colour panel
    // has one for each colour, so just 2 on Hercules.
    for (const PanelAt& p :
         {PanelAt{1, 1, c.max_y - 35, 8}, PanelAt{2, c.max_x - 125, 16, 4},
          PanelAt{3, c.max_x - 125, 81, 4}, PanelAt{4, c.max_x - 60, 16, c.colours}}) {
      const MenuPanel& panel = menu.panel(p.number);
      ASSERT_EQ(panel.count(), p.items) << "panel " << p.number;
      EXPECT_EQ(panel.item(1).x(), p.x) << "panel " << p.number;
      EXPECT_EQ(panel.item(1).y(), p.y) << "panel " << p.number;
    }
    // "Quit" drawn: rounded corner in the background, the face in the
    // foreground, black letters.
    EXPECT_EQ(s.Get(1, c.max_y - 35), 0);
    EXPECT_EQ(s.Get(2, c.max_y - 34), fg);
    EXPECT_TRUE(TextAt(s, c.driver, c.mode, 3, c.max_y - 33, 0, "Quit", fg));

    // The pointer shown at the screen's centre.
    EXPECT_EQ(run.machine().pointer().visibility_level(), 0);
    EXPECT_EQ(run.machine().pointer().x(), c.max_x / 2);
    EXPECT_EQ(run.machine().pointer().y(), c.max_y / 2);
  }
}

TEST(ResetEditor, BuildsThePanelTable) {
  // 640 x 350, 16 colours: foreground 15.
  EditorRun run("", Adapter::kEga);
  const MenuSystem& menu = run.editor().screen.menu;
  ASSERT_EQ(menu.count(), 4);
  // What one panel should hold: its place, the gap between items and the style its items share.
  struct PanelRow {
    int x, y, spacing;
    bool vertical;
    std::vector<std::string> items;
    int text_colour, box_colour;  // -1: the item's own colour number
    bool rounded, shadow;
  };
  const std::string up(1, 30);
  const std::string down(1, 31);
  const std::string right(1, 16);
  const std::string left(1, 17);
  // Positions are the bottom and right edges less fixed distances: 349 - 35 = 314, 639 - 125 = 514
  // and 639 - 60 = 579.
  const PanelRow rows[] = {
      {1,
       314,
       17,
       false,
       {"Quit", "Save", "Load", "New", "Help", "Fill", "Graphics Mode", "About"},
       0,
       15,
       true,
       true},
      {514, 16, 6, true, {up, down, right, left}, 0, 15, true, false},
      {514, 81, 6, true, {up, down, right, left}, 0, 15, false, false},
      {579, 16, 7, true, std::vector<std::string>(16, std::string(1, '\xDB')), -1, 0, true, false},
  };
  for (int p = 1; p <= 4; ++p) {
    SCOPED_TRACE("panel " + std::to_string(p));
    // Panels and their items count from 1 but the table from 0, hence the - 1 here and on the item
    // texts.
    const PanelRow& row = rows[p - 1];
    const MenuPanel& panel = menu.panel(p);
    EXPECT_EQ(panel.x(), row.x);
    EXPECT_EQ(panel.y(), row.y);
    EXPECT_EQ(panel.spacing(), row.spacing);
    EXPECT_FALSE(panel.framed());
    EXPECT_EQ(panel.vertical(), row.vertical);
    EXPECT_EQ(panel.background_colour(), 0);
    EXPECT_EQ(panel.border_colour(), 15);
    ASSERT_EQ(panel.count(), static_cast<int>(row.items.size()));
    for (int i = 1; i <= panel.count(); ++i) {
      const MenuItem& item = panel.item(i);
      EXPECT_EQ(item.text(), row.items[static_cast<size_t>(i - 1)]) << i;
      // In the colour panel item i is drawn in colour i - 1, so item 1 is black on black and item
      // 16 is colour 15.
      EXPECT_EQ(item.text_colour(), row.text_colour < 0 ? i - 1 : row.text_colour) << i;
      EXPECT_EQ(item.box_colour(), row.box_colour) << i;
      EXPECT_EQ(item.rounded(), row.rounded) << i;
      EXPECT_EQ(item.shadow(), row.shadow) << i;
    }
  }
}

// The same layout in plain numbers, so a mistake shared by the code and the formulas of the layout
// test still shows. The grid ends at 122 + 30 * 11 = 452 and 5 + 25 * 7 = 180, the right divider
// is at 639 - 150 = 489 and the frame's last row at 349 - 47 = 302.
TEST(StartUpScreen, Ega350LineFigures) {
  EditorRun run("", Adapter::kEga);
  const MenuSystem& menu = run.editor().screen.menu;
  EXPECT_EQ(menu.panel(1).item(1).y(), 314);
  EXPECT_EQ(menu.panel(2).item(1).x(), 514);
  EXPECT_EQ(menu.panel(3).item(1).x(), 514);
  EXPECT_EQ(menu.panel(4).item(1).x(), 579);
  EXPECT_EQ(run.grid().right(), 452);
  EXPECT_EQ(run.grid().bottom(), 180);
  EXPECT_EQ(run.At(489, 150), 15);
  EXPECT_EQ(run.At(1, 302), 15);
  EXPECT_EQ(run.At(1, 303), 0);
}

// Keys without a character come as 0 and a scan code; the scan code must not
// act as the letter of its number: up 48h "H", del 53h "S", pgdn 51h "Q",
// f7 41h "A", home 47h "G", left 4Bh "K", f1 to f10 3Bh to 44h ";" to "D".
TEST(CommandLoop, KeysWithoutACharacterDoNothing) {
  for (const char* key : {"up", "del", "pgdn", "home", "left", "right", "end", "f1", "f2", "f3",
                          "f4", "f5", "f6", "f7", "f8", "f9", "f10"}) {
    // The first shot after the loop has shown the cell under the pointer.
    EditorRun run(std::string("wait 3\nshot before\nkey ") + key + "\nkey 5\nshot after\n");
    ASSERT_TRUE(run.ran_out()) << key << ": " << run.exhausted().message;
    // A ratio of 5 proves that the queue is in step again: had the scan code stayed behind or
    // taken the next key with it, "key 5" would not have arrived as itself.
    EXPECT_EQ(run.document().size_ratio(), 5) << key << ": the next key was read as a command";
    // Only the size ratio readout changed.
    const Screen& before = run.shot("before");
    const Screen& after = run.shot("after");
    int outside = 0;
    for (int y = 0; y < before.height(); ++y) {
      for (int x = 0; x < before.width(); ++x) {
        // The box of the ratio readout, 9 by 10 pixels at its label's end. Differences inside it
        // are expected, and each one elsewhere is counted.
        const bool ratio = x >= 102 && x <= 110 && y >= 132 && y <= 141;
        outside += static_cast<int>(!ratio && before.Get(x, y) != after.Get(x, y));
      }
    }
    EXPECT_EQ(outside, 0) << key;
  }
}

// Each script starts from the 30 x 25 empty icon with ratio 1 and colour 1. Plus and minus change
// both sides by the ratio, so after "4" a minus gives 30 - 4 = 26 by 25 - 4 = 21. Cell (1, 1)
// shows whether a fill happened and whether New, answered with y, n or Esc, wiped it.
TEST(CommandLoop, KeyTable) {
  struct Case {
    std::string script;
    int width, height, ratio;
    uint8_t cell_1_1;
  };
  const Case cases[] = {
      {"key 7\n", 30, 25, 7, 0},
      {"key 3\nkey 0\n", 30, 25, 3, 0},  // "0" is no ratio
      {"key g\nkey G\n", 30, 25, 1, 0},  // Graphics Mode has no key
      {"key f\n", 30, 25, 1, 1},         // lower case acts as upper case
      {"key +\n", 31, 26, 1, 0},
      {"key 4\nkey -\n", 26, 21, 4, 0},
      {"key F\nkey n\ntype y\nkey enter\n", 30, 25, 1, 0},
      {"key F\nkey N\ntype n\nkey enter\n", 30, 25, 1, 1},
      {"key F\nkey n\nkey esc\n", 30, 25, 1, 1},
  };
  for (const Case& c : cases) {
    EditorRun run(c.script);
    ASSERT_TRUE(run.ran_out()) << c.script << run.exhausted().message;
    EXPECT_EQ(run.icon().width(), c.width) << c.script;
    EXPECT_EQ(run.icon().height(), c.height) << c.script;
    EXPECT_EQ(run.document().size_ratio(), c.ratio) << c.script;
    EXPECT_EQ(run.icon().cell(1, 1), c.cell_1_1) << c.script;
  }
}

TEST(CommandLoop, QuitOnlyWhenConfirmed) {
  EXPECT_TRUE(EditorRun("key q\ntype y\nkey enter\n").quit());
  EXPECT_TRUE(EditorRun(MainMenuClick("Quit", 479) + "type Y\nclick 300 300\n").quit());
  // Enter with nothing typed counts as no, and so does Esc. A right click refuses even after a
  // typed y, whereas the left click above accepts.
  for (const char* no : {"key q\ntype n\nkey enter\n", "key q\nkey enter\n", "key q\nkey esc\n",
                         "key Q\ntype y\nclick 300 300 right\n"}) {
    EditorRun run(no);
    EXPECT_FALSE(run.quit()) << no;
    EXPECT_TRUE(run.ran_out()) << no << run.exhausted().message;
  }
}

// Clicks go by panel place, item spacing and item number, the figures of the panel table. The
// marked cell tells a shift from a resize: a shift carries it along, a resize at the bottom or
// right edge leaves it at (10, 10).
TEST(CommandLoop, MenuPicksRunTheirCommands) {
  const int max_x = 639;
  struct Case {
    std::string script;
    int width, height;
    uint8_t colour;   // the drawing colour afterwards
    GridCell marked;  // where the cell marked at (10, 10) ends up
  };
  const Case cases[] = {
      {ColumnClick(max_x - 125, 16, 6, 1), 30, 24, 1, {10, 10}},   // SIZE up
      {ColumnClick(max_x - 125, 16, 6, 2), 30, 26, 1, {10, 10}},   // SIZE down
      {ColumnClick(max_x - 125, 16, 6, 3), 31, 25, 1, {10, 10}},   // SIZE right
      {ColumnClick(max_x - 125, 16, 6, 4), 29, 25, 1, {10, 10}},   // SIZE left
      {ColumnClick(max_x - 125, 81, 6, 1), 30, 25, 1, {10, 9}},    // SHIFT up
      {ColumnClick(max_x - 125, 81, 6, 2), 30, 25, 1, {10, 11}},   // SHIFT down
      {ColumnClick(max_x - 125, 81, 6, 3), 30, 25, 1, {11, 10}},   // SHIFT right
      {ColumnClick(max_x - 125, 81, 6, 4), 30, 25, 1, {9, 10}},    // SHIFT left
      {ColumnClick(max_x - 60, 16, 7, 1), 30, 25, 0, {10, 10}},    // COLORS 0
      {ColumnClick(max_x - 60, 16, 7, 16), 30, 25, 15, {10, 10}},  // COLORS 15
      // Right button, or a press slid off the item before release: nothing.
      {ColumnClick(max_x - 60, 16, 7, 9, "right"), 30, 25, 1, {10, 10}},
      {"move 517 19\ndown left\nmove 300 300\nup\n", 30, 25, 1, {10, 10}},
      // Holding the button on an item runs it once.
      {"move 517 19\ndown left\nwait 20\nup\n", 30, 24, 1, {10, 10}},
  };
  for (const Case& c : cases) {
    // Cell (10, 10) painted with colour 1 first.
    EditorRun run("click 226 100\n" + c.script);
    ASSERT_TRUE(run.ran_out()) << c.script << run.exhausted().message;
    EXPECT_EQ(run.icon().width(), c.width) << c.script;
    EXPECT_EQ(run.icon().height(), c.height) << c.script;
    EXPECT_EQ(run.document().drawing_colour(), c.colour) << c.script;
    EXPECT_EQ(run.icon().cell(c.marked.column, c.marked.row), 1) << c.script;
  }
}

// Both stops are below the grid, whose last row is 255, so nothing is painted and the cell readout
// doesn't change. Any difference left would come from the item's pressed look not being put back.
TEST(CommandLoop, SlidingOffAMenuItemLeavesTheScreenAsItWas) {
  // Down on "Fill" (238, 444), up beside it.
  EditorRun run("shot before\nmove 240 448\ndown left\nmove 240 300\nup\nshot after\n");
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_EQ(Differences(run.shot("before"), run.shot("after")), 0);
  EXPECT_EQ(run.icon().cell(1, 1), 0);  // Fill did not run
}

TEST(CommandLoop, FillAndNewFromTheMenu) {
  // The first click takes colour 7, the eighth item of the colour panel, so the fill can't be
  // mistaken for one in the starting colour 1.
  EditorRun run("click 582 131\n" + MainMenuClick("Fill", 479) + "shot filled\n" +
                MainMenuClick("New", 479) + "type y\nkey enter\n");
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  // The small picture shows a cell as one pixel from (25, 13): 30 columns end at 54 and 25 rows at
  // 37. Pixel 55 is the first one outside and must stay blank.
  EXPECT_EQ(run.shot("filled").Get(25, 13), 7);
  EXPECT_EQ(run.shot("filled").Get(54, 37), 7);
  EXPECT_EQ(run.shot("filled").Get(55, 37), 0);
  EXPECT_EQ(run.icon().cell(30, 25), 0);
  EXPECT_EQ(run.At(54, 37), 0);
}

TEST(CommandLoop, CellReadoutKeepsItsValueOffTheGrid) {
  // The last two stops are off the grid on different sides: (600, 400) is past its right edge at
  // 452, and (10, 400) is left of its first line at 122.
  EditorRun run("move 300 200\nmove 600 400\nmove 10 400\n");
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  // (300, 200): column ceil(178 / 11) = 17, row ceil(195 / 10) = 20.
  EXPECT_TRUE(TextAt(run.screen(), kVGA, kVGAHi, 30, 79, 15, "17"));
  EXPECT_TRUE(TextAt(run.screen(), kVGA, kVGAHi, 30, 88, 15, "20"));
}

// The press must be exactly the left button's value, so holding both is refused as well, although
// the left one is down.
TEST(CommandLoop, OnlyTheLeftButtonAloneRunsAMenuItem) {
  for (const char* button : {"right", "both"}) {
    EditorRun run("shot before\n" + MainMenuClick("Fill", 479, button) + "shot after\n");
    ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
    EXPECT_EQ(run.icon().cell(1, 1), 0) << button;
    EXPECT_EQ(Differences(run.shot("before"), run.shot("after")), 0) << button;
  }
}

}  // namespace
}  // namespace px
