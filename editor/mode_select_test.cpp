#include "editor/mode_select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor_test_support.h"

namespace px {
namespace {

using testing::ChooseMode;
using testing::Differences;
using testing::EditorRun;
using testing::HeldClick;
using testing::kSettle;
using testing::MainMenuClick;
using testing::PickClick;
using testing::Region;
using testing::TextAt;

// A cell painted (on the grid in every mode), so a discarded icon shows.
constexpr char kPaint[] = "click 200 40\n";

struct ModeCase {
  const char* what;
  Adapter adapter;
  int start_max_x, start_max_y;
  int driver_item, mode_item;
  int max_x, max_y, colours;  // the screen afterwards
};

TEST(BuildModeLists, TitlesItemsPlacementAndColours) {
  struct ListRow {
    PickList ModeLists::*list;
    const char* title;
    std::vector<std::string> items;
  };
  const ListRow rows[] = {
      {&ModeLists::drivers, "Graphics Drivers", {"CGA", "MCGA", "EGA", "EGA64", "Hercules", "VGA"}},
      {&ModeLists::mcga, "MCGA Modes", {"640 X 200 Med Res", "640 X 480 Hi Res"}},
      {&ModeLists::ega, "EGA Modes", {"640 X 200 16 Colors", "640 X 350 16 Colors"}},
      {&ModeLists::ega64, "EGA64 Modes", {"640 X 200 16 Colors", "640 X 350  4 Colors"}},
      {&ModeLists::vga,
       "VGA Modes",
       {"640 X 200 16 Colors", "640 X 350 16 Colors", "640 X 480 16 Colors"}},
  };
  // 720 x 348, 2 colours: corner (719 div 2 - 150, 347 div 2 - 50), foreground 1.
  EditorRun run("", Adapter::kHerc);
  for (const ListRow& row : rows) {
    SCOPED_TRACE(row.title);
    const PickList& list = run.editor().screen.mode_lists.*row.list;
    EXPECT_EQ(list.title(), row.title);
    EXPECT_EQ(list.x(), 209);
    EXPECT_EQ(list.y(), 123);
    EXPECT_EQ(list.title_colour(), 0);
    EXPECT_EQ(list.body_colour(), 1);
    EXPECT_EQ(list.margin(), 10);
    ASSERT_EQ(list.count(), static_cast<int>(row.items.size()));
    for (int i = 1; i <= list.count(); ++i) {
      EXPECT_EQ(list.item(i).text, row.items[static_cast<size_t>(i - 1)]) << i;
      EXPECT_EQ(list.item(i).text_colour, 0) << i;
      EXPECT_EQ(list.item(i).box_colour, 1) << i;
    }
  }
}

TEST(SelectGraphicsMode, StartsTheChosenModeOrFallsBackToTheStartUpMode) {
  const ModeCase cases[] = {
      {"VGA 350", Adapter::kVga, 639, 479, 6, 2, 639, 349, 16},
      {"VGA 200", Adapter::kVga, 639, 479, 6, 1, 639, 199, 16},
      {"VGA 480 again", Adapter::kVga, 639, 479, 6, 3, 639, 479, 16},
      {"CGA", Adapter::kVga, 639, 479, 1, 0, 639, 199, 2},
      {"MCGA hi", Adapter::kVga, 639, 479, 2, 2, 639, 479, 2},
      {"MCGA med", Adapter::kVga, 639, 479, 2, 1, 639, 199, 2},
      {"EGA 350", Adapter::kVga, 639, 479, 3, 2, 639, 349, 16},
      {"EGA64 4 colours", Adapter::kVga, 639, 479, 4, 2, 639, 349, 4},
      {"EGA to VGA 480", Adapter::kEga, 639, 349, 6, 3, 639, 349, 16},   // falls back
      {"VGA to Hercules", Adapter::kVga, 639, 479, 5, 0, 639, 479, 16},  // falls back
      {"Hercules again", Adapter::kHerc, 719, 347, 5, 0, 719, 347, 2},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRun run(std::string(kPaint) + "key 4\nkey s\ntype keep\nkey enter\nkey esc\n" + kSettle +
                      ChooseMode(c.start_max_x, c.start_max_y, c.driver_item, c.mode_item),
                  c.adapter);
    ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
    const Screen& s = run.screen();
    ASSERT_EQ(s.width(), c.max_x + 1);
    ASSERT_EQ(s.height(), c.max_y + 1);
    EditorScreen& screen = run.editor().screen;
    EXPECT_EQ(screen.graph.GetMaxColor(), c.colours - 1);
    EXPECT_EQ(run.grid().foreground(), c.colours - 1);

    // The editor as at program start: an empty 30 x 25 icon, ratio 1,
    // drawing colour 1, no remembered name.
    EXPECT_EQ(run.icon().width(), 30);
    EXPECT_EQ(run.icon().height(), 25);
    EXPECT_EQ(run.document().size_ratio(), 1);
    EXPECT_EQ(run.document().drawing_colour(), 1);
    for (uint8_t cell : run.icon().cells()) ASSERT_EQ(cell, 0);
    EXPECT_TRUE(run.document().name().empty());

    // The screen drawn anew for its size.
    const MenuSystem& menu = screen.menu;
    ASSERT_EQ(menu.count(), 4);
    EXPECT_FALSE(menu.hidden());
    EXPECT_EQ(menu.panel(1).item(1).y(), c.max_y - 35);
    EXPECT_EQ(menu.panel(4).item(1).x(), c.max_x - 60);
    EXPECT_EQ(menu.panel(4).count(), c.colours);
    EXPECT_EQ(s.Get(c.max_x - 150, 50), c.colours - 1);
    EXPECT_EQ(s.Get(1, c.max_y - 47), c.colours - 1);
    const ModeInfo* mode = screen.graph.mode_info();
    EXPECT_TRUE(TextAt(s, mode->driver, mode->mode, 54, 70, c.colours - 1, "30 x 25"));
    EXPECT_EQ(Region(s, 15, 108, 93, 126), std::vector<uint8_t>(79 * 19, 1));
    EXPECT_EQ(screen.mode_lists.drivers.x(), c.max_x / 2 - 150);
    EXPECT_EQ(screen.mode_lists.vga.y(), c.max_y / 2 - 50);
    EXPECT_EQ(screen.mode_lists.drivers.count(), 6);

    // The pointer: visible, limited to the new screen.
    PointerDevice& pointer = run.machine().pointer();
    EXPECT_EQ(pointer.visibility_level(), 0);
    pointer.HostMoved(5000, 5000);
    pointer.Advance();
    EXPECT_EQ(pointer.x(), c.max_x);
    EXPECT_EQ(pointer.y(), c.max_y);
  }
}

TEST(SelectGraphicsMode, FallsBackToTheStartUpModeNotThePreviousOne) {
  // EGA card: to EGA 640 x 200, then to VGA 640 x 480, which it cannot show.
  EditorRun run(ChooseMode(639, 349, 3, 1) + ChooseMode(639, 199, 6, 3), Adapter::kEga);
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_EQ(run.screen().height(), 350);
  EXPECT_EQ(run.editor().screen.startup_driver, kEGA);
  EXPECT_EQ(run.editor().screen.startup_mode, kEGAHi);
}

TEST(SelectGraphicsMode, FromEga350ToVga480) {
  EditorRun run(ChooseMode(639, 479, 3, 2) + ChooseMode(639, 349, 6, 3));
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_EQ(run.screen().height(), 480);
  EXPECT_EQ(run.grid().cell_height(), 10);
  EXPECT_EQ(run.editor().screen.menu.panel(1).item(1).y(), 444);
  EXPECT_EQ(run.editor().screen.menu.panel(4).count(), 16);
}

TEST(SelectGraphicsMode, AClickBesideTheItemsChangesNothing) {
  // Below the lists and off the grid.
  const std::string beside = HeldClick(200, 300);
  for (const std::string& choice :
       {MainMenuClick("Graphics Mode", 479) + beside,                           // drivers list
        MainMenuClick("Graphics Mode", 479) + PickClick(639, 479, 6) + beside,  // VGA modes
        MainMenuClick("Graphics Mode", 479) + PickClick(639, 479, 2) + beside}) {
    EditorRun run(std::string(kPaint) + "key s\ntype keep\nkey enter\nkey esc\nshot before\n" +
                  choice + "shot after\n");
    ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
    EXPECT_EQ(Differences(run.shot("before"), run.shot("after")), 0) << choice;
    EXPECT_EQ(run.icon().cell(8, 4), 1) << choice;
    EXPECT_EQ(run.document().name(), "keep") << choice;
  }
}

// "click" moves, then presses and releases at two polls in a row; "tap"
// presses and releases at one, after the pointer has come to rest there. The
// lists' wait for the pointer to leave an item reads the press; the next poll
// already sees the release.
TEST(SelectGraphicsMode, QuickClicksPickAndCancelAsHeldOnesDo) {
  for (const std::string verb : {"click", "tap"}) {
    SCOPED_TRACE(verb);
    const auto quick = [&verb](int x, int y) {
      const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
      return verb == "tap" ? "move " + at + "wait 1\ntap " + at : "click " + at;
    };
    const auto item = [&quick](int i) { return quick(169 + 15, 189 + 12 + 9 * (i - 1) + 4); };
    const std::string menu = quick(287 + 4, 444 + 4);  // "Graphics Mode" on 640 x 480

    EditorRun picked(menu + item(6) + item(2));  // VGA, 640 x 350
    ASSERT_TRUE(picked.ran_out()) << picked.exhausted().message;
    EXPECT_EQ(picked.screen().height(), 350);

    for (const std::string& beside : {menu + quick(200, 300),               // drivers list
                                      menu + item(6) + quick(200, 300)}) {  // VGA modes
      EditorRun run(std::string(kPaint) + "shot before\n" + beside + "shot after\n");
      ASSERT_TRUE(run.ran_out()) << beside << run.exhausted().message;
      EXPECT_EQ(Differences(run.shot("before"), run.shot("after")), 0) << beside;
      EXPECT_EQ(run.icon().cell(8, 4), 1) << beside;
    }
  }
}

TEST(SelectGraphicsMode, TheDriversListCanBeDraggedAndPickedFromItsNewPlace) {
  // Down on the title bar, released with the pointer at (40, 60): the list's
  // corner lands there; "VGA" is then picked at its new place.
  EditorRun run(MainMenuClick("Graphics Mode", 479) +
                "move 200 194\ndown left\nmove 100 100\nmove 40 60\nup\nshot moved\n" +
                HeldClick(55, 60 + 12 + 9 * 5 + 4) + PickClick(639, 479, 2));
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_TRUE(TextAt(run.shot("moved"), kVGA, kVGAHi, 40 + 10, 62, 15, "Graphics Drivers", 0));
  EXPECT_EQ(run.screen().height(), 350);
}

}  // namespace
}  // namespace px
