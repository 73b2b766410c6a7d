/*
 * Runs pick lists on a simulated 640 x 480 screen, with queued mouse steps in place of a user, and
 * checks return values, pixels and the saved image. The fixture lays noise on the screen and keeps
 * a copy of it, which the tests compare with the screen once the list is hidden again. Steps have
 * to be queued before Run is called, because Run returns only with a result; done() then shows
 * that the steps were used up. Checks among the steps look at the screen while Run is still going.
 */
#include "screenkit/picklist/picklist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screenkit/menu/test_screen.h"

namespace px {
namespace {

using testing::Buttons;
using testing::Check;
using testing::Idle;
using testing::Move;
using testing::Tap;
using testing::TestScreen;

// The editor's drivers list on a 640 x 480 screen: at (170, 190), title
// colour 0, body colour 15, margin 10; the title (16 characters) is wider than
// every item, so width = 8 x 16 + 20 = 148 and height = 9 x 6 + 13 = 67.
// Item i's row runs from y 202 + 9 (i - 1) to 202 + 9 i.
class PickListTest : public ::testing::Test {
 protected:
  // The copy is taken after the noise, so a later Changed(before) of 0 means that the varied
  // background came back, which a plain screen could not show.
  void SetUp() override {
    Drivers(list, layer);
    t.Noise();
    before = t.Pixels();
  }
  // Takes the list as a parameter so that a test can fill the same list again after Free. Text
  // colour 0 on box colour 15 makes a normal band read 15 and a highlighted one 0.
  static void Drivers(PickList& l, PickListLayer& with) {
    l.Init(with, "Graphics Drivers", 170, 190, 0, 15, 10);
    for (const char* text : {"CGA", "MCGA", "EGA", "EGA64", "Hercules", "VGA"}) {
      l.AddItem(text, 0, 15);
    }
  }
  // The band colour of item i's row at the left margin, where no text is.
  int Band(int i) { return t.At(173, 203 + 9 * (i - 1)); }

  // The order of these members matters: layer holds references into t, and list is given layer in
  // SetUp, so each is built after what it uses and destroyed before it.
  TestScreen t;
  PickListLayer layer{t.graph(), t.mouse(), true};
  PickList list;
  std::vector<uint8_t> before;
};

TEST_F(PickListTest, InitStartsEmptyAndHidden) {
  PickList fresh;
  fresh.Init(layer, "T", 1, 2, 0, 15, 10);
  EXPECT_EQ(fresh.count(), 0);
  // The size stays 0 although the title is already known, since it is computed in Show.
  EXPECT_EQ(fresh.width(), 0);
  EXPECT_EQ(fresh.height(), 0);
  EXPECT_TRUE(fresh.hidden());
  EXPECT_EQ(fresh.saved_image_size(), 0u);
}

TEST_F(PickListTest, SizeFollowsTheWiderOfTitleAndItems) {
  list.Show();
  EXPECT_EQ(list.width(), 148);
  EXPECT_EQ(list.height(), 67);

  PickList modes;
  modes.Init(layer, "VGA Modes", 170, 190, 0, 15, 10);
  for (const char* text : {"640 X 200 16 Colors", "640 X 350 16 Colors", "640 X 480 16 Colors"}) {
    modes.AddItem(text, 0, 15);
  }
  // Both lists have the corner (170, 190); without this Hide, modes would save the first list's
  // box as its background.
  list.Hide();
  modes.Show();
  // Here the items are wider: 19 characters against 9 in the title give 8 x 19 + 20 = 172, and
  // three items give a height of 40.
  EXPECT_EQ(modes.width(), 8 * 19 + 20);
  EXPECT_EQ(modes.height(), 9 * 3 + 13);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(modes.item(i).x, 180);
    EXPECT_EQ(modes.item(i).y, 202 + 9 * (i - 1));
  }
}

TEST_F(PickListTest, ShowDrawsBoxTitleBarFrameAndItemsAndHideRestores) {
  list.Show();
  EXPECT_FALSE(list.hidden());
  EXPECT_GT(list.saved_image_size(), 0u);
  EXPECT_EQ(t.level(), 0);
  EXPECT_EQ(t.At(170, 190), 15);  // box
  // The far corner belongs to the box: 170 + 148 = 318 and 190 + 67 = 257.
  EXPECT_EQ(t.At(318, 257), 15);
  EXPECT_EQ(t.At(171, 191), 0);  // title bar
  EXPECT_EQ(t.At(317, 199), 0);
  EXPECT_EQ(t.At(171, 230), 0);  // frame
  EXPECT_EQ(t.At(317, 230), 0);
  EXPECT_EQ(t.At(250, 256), 0);
  EXPECT_EQ(t.At(318, 230), 15);
  EXPECT_EQ(t.At(250, 210), 15);  // between two bands
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(Band(i), 15) << i;
  // The title in the body colour on the title bar.
  const auto title = t.Picture(180, 192, 307, 199, {{0, '.'}, {15, '#'}});
  int lit = 0;
  for (const std::string& row : title)
    lit += static_cast<int>(std::count(row.begin(), row.end(), '#'));
  // A low bound, on average more than one lit pixel for each of the 16 characters, keeps the test
  // free of the font's exact shapes.
  EXPECT_GT(lit, 16);
  // A second Show must not save again: the saved image would then hold the box itself, and Hide
  // would put the box back instead of the noise.
  list.Show();
  list.Hide();
  EXPECT_TRUE(list.hidden());
  EXPECT_EQ(list.saved_image_size(), 0u);
  EXPECT_EQ(t.Changed(before), 0);
}

TEST_F(PickListTest, ItemAtTakesTheUpperRowOnTheLineBetweenTwo) {
  // ItemAt and InTitleBar depend on the width, which is 0 until Show has run.
  list.Show();
  struct Case {
    int x, y, item;
  };
  const Case cases[] = {
      {172, 202, 1}, {171, 202, 0}, {316, 202, 1}, {317, 202, 0}, {200, 201, 0}, {200, 211, 1},
      {200, 212, 2}, {200, 220, 2}, {200, 221, 3}, {200, 256, 6}, {200, 257, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(list.ItemAt(c.x, c.y), c.item) << c.x << "," << c.y;
}

TEST_F(PickListTest, TitleBarSpansTheBoxWidthAndElevenRows) {
  list.Show();
  struct Case {
    int x, y;
    bool in;
  };
  // Rows 190 to 200 and columns 170 to 318 are in. Row 201 belongs neither to the title bar nor to
  // item 1, which starts at 202.
  const Case cases[] = {{170, 190, true},  {318, 200, true},  {319, 200, false},
                        {169, 195, false}, {200, 201, false}, {200, 189, false}};
  for (const Case& c : cases) EXPECT_EQ(list.InTitleBar(c.x, c.y), c.in) << c.x << "," << c.y;
}

struct RunCase {
  const char* name;
  std::vector<testing::Step> steps;
  int result;
};

TEST_F(PickListTest, RunReturnsTheItemUnderALeftPressOrZero) {
  const RunCase cases[] = {
      {"item 2", {Move(200, 215), Buttons(1)}, 2},
      {"the line between rows 1 and 2", {Move(200, 211), Buttons(1)}, 1},
      {"last row", {Move(310, 256), Buttons(1)}, 6},
      {"outside the box", {Move(100, 100), Buttons(1)}, 0},
      {"inside the box, beside the rows", {Move(171, 230), Buttons(1)}, 0},
      {"both buttons pick nothing",
       {Move(200, 215), Buttons(3), Move(201, 215), Move(100, 100), Buttons(1)},
       0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left the left button down, and Run waits for all buttons to be up before it
    // shows the list.
    t.display().Add({Buttons(0)});
    t.display().Add(c.steps);
    EXPECT_EQ(list.Run(), c.result);
    EXPECT_TRUE(t.display().done());
    EXPECT_TRUE(list.hidden());
    EXPECT_EQ(t.level(), 0);
    EXPECT_EQ(t.Changed(before), 0);
  }
}

// Press and release in one poll: the poll that ends the wait on the item
// under the pointer sees the press, the next one already the release.
TEST_F(PickListTest, AQuickClickPicksOrCancelsAsAHeldOneDoes) {
  struct Case {
    const char* where;
    int x, y;
    int result;
  };
  const Case cases[] = {
      {"item 1", 200, 206, 1},          {"item 2", 300, 215, 2},
      {"item 3", 180, 224, 3},          {"item 4", 250, 233, 4},
      {"item 5", 200, 242, 5},          {"item 6", 316, 256, 6},
      {"left of the box", 100, 215, 0}, {"right of the box", 400, 215, 0},
      {"below the box", 200, 300, 0},   {"inside the box, beside the rows", 171, 230, 0},
  };
  // The point (330, 400) is outside the box, so the first tap reaches its place from no item at
  // all, while the second finds the pointer already there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Hovering first over another place, then the quick click.
    t.display().Add({Buttons(0), Move(330, 400), Idle(), Tap(c.x, c.y)});
    EXPECT_EQ(list.Run(), c.result);
    EXPECT_TRUE(t.display().done());
    EXPECT_TRUE(list.hidden());
    EXPECT_EQ(t.Changed(before), 0);
    // Already hovering over the place.
    t.display().Add({Buttons(0), Move(c.x, c.y), Idle(), Tap(c.x, c.y)});
    EXPECT_EQ(list.Run(), c.result);
    EXPECT_TRUE(t.display().done());
  }
}

TEST_F(PickListTest, RunWaitsForTheButtonsToComeUpBeforeShowing) {
  // The left button is already down over item 2's row, 211 to 220; taken as a pick, it would end
  // Run before the list was drawn.
  t.Hold(200, 215, 1);
  t.display().Add({Check([&] { EXPECT_TRUE(list.hidden()); }), Buttons(0),
                   Check([&] { EXPECT_FALSE(list.hidden()); }), Buttons(1)});
  EXPECT_EQ(list.Run(), 2);
  EXPECT_TRUE(t.display().done());
}

TEST_F(PickListTest, TheRightButtonAloneLetsTheHighlightFollow) {
  t.display().Add({
      Move(200, 204),
      Buttons(2),
      Check([&] { EXPECT_EQ(Band(1), 0); }),  // item 1 in swapped colours
      Move(200, 214),
      Idle(),
      Check([&] {
        // Moving on has to redraw item 1 in its own colours as well as highlight item 2.
        EXPECT_EQ(Band(1), 15);
        EXPECT_EQ(Band(2), 0);
      }),
      Move(100, 100),
      Check([&] {
        for (int i = 1; i <= 6; ++i) EXPECT_EQ(Band(i), 15) << i;
      }),
      Move(200, 214),
      Buttons(0),
      Buttons(1),
  });
  // Pressing and releasing the right button did not end Run; the left press afterwards did.
  EXPECT_EQ(list.Run(), 2);
  EXPECT_TRUE(t.display().done());
  EXPECT_EQ(t.Changed(before), 0);
}

TEST_F(PickListTest, DraggingTheTitleBarMovesTheListWhereThePointerIsReleased) {
  t.display().Add({
      Move(200, 195), Buttons(1),  // press on the title bar
      Check([&] {
        // The pointer jumped to the list's corner.
        EXPECT_EQ(t.machine().pointer().x(), 170);
        // With the pointer on the corner, the place of release is the new corner itself, with no
        // offset to keep.
        EXPECT_EQ(t.machine().pointer().y(), 190);
      }),
      Move(120, 60), Check([&] {
        // The dashed outline, XOR-ed in the foreground colour: dashes and gaps.
        int dashed = 0;
        // The outline's top edge covers x 120 to 120 + 148 = 268, which is 149 pixels; a count
        // below 149 proves that there are gaps. The copy holds one byte a pixel, row after row,
        // hence 60 * 640 + x.
        for (int x = 120; x <= 268; ++x)
          dashed += static_cast<int>(t.At(x, 60) == (before[60 * 640 + x] ^ 15));
        EXPECT_GT(dashed, 40);
        EXPECT_LT(dashed, 149);
        EXPECT_EQ(t.At(171, 195), 0);  // still shown at its old place
        EXPECT_EQ(t.level(), -1);
      }),
      Buttons(0), Move(150, 73), Buttons(1),  // item 1 at the new place
  });
  // At the new corner (120, 60) row 1 runs from y 72 to 81, so the press at y 73 picks item 1.
  EXPECT_EQ(list.Run(), 1);
  EXPECT_TRUE(t.display().done());
  EXPECT_EQ(list.x(), 120);
  EXPECT_EQ(list.y(), 60);
  EXPECT_EQ(t.level(), 0);
  EXPECT_EQ(t.Changed(before), 0);  // no outline left behind

  // The next Run shows the list where it was left.
  t.display().Add({
      Buttons(0),
      Check([&] { EXPECT_EQ(t.At(121, 65), 0); }),
      Move(150, 82),
      Buttons(1),
  });
  // Row 2 now runs from y 81 to 90, so y 82 gives item 2.
  EXPECT_EQ(list.Run(), 2);
  EXPECT_TRUE(t.display().done());
  EXPECT_EQ(t.Changed(before), 0);
}

TEST_F(PickListTest, RunMakesPointerPositionsRelativeToTheViewport) {
  PickList small;
  small.Init(layer, "EGA Modes", 10, 10, 0, 15, 10);
  small.AddItem("640 X 200 16 Colors", 0, 15);
  small.AddItem("640 X 350 16 Colors", 0, 15);
  // The pointer reports screen positions, while the list is placed relative to the viewport: 225 -
  // 50 = 175 and 74 - 40 = 34. Row 2 spans x 12 to 180 and y 31 to 40. Unconverted, (225, 74)
  // would lie outside the box and give 0.
  t.graph().SetViewPort(50, 40, 639, 479, true);
  // Relative (175, 34): item 2, near the right end of its row.
  t.display().Add({Move(225, 74), Buttons(1)});
  EXPECT_EQ(small.Run(), 2);
  EXPECT_EQ(t.Changed(before), 0);
}

TEST_F(PickListTest, AnEmptyListReturnsZeroWithoutDrawingOrPolling) {
  PickList empty;
  empty.Init(layer, "Nothing", 10, 10, 0, 15, 10);
  EXPECT_EQ(empty.Run(), 0);
  // The test for an empty list has to come even before the wait for the buttons, as no step is
  // queued here.
  EXPECT_EQ(t.display().mouse_polls(), 0);
  EXPECT_EQ(t.Changed(before), 0);
}

TEST_F(PickListTest, The256thItemIsIgnored) {
  PickList big;
  big.Init(layer, "Many", 0, 0, 0, 15, 2);
  for (int i = 0; i < 256; ++i) big.AddItem(std::to_string(i), 0, 15);
  // The count is kept in 8 bits, so one more item would wrap it to 0.
  EXPECT_EQ(big.count(), 255);
  EXPECT_EQ(big.item(255).text, "254");
}

TEST_F(PickListTest, DrawItemAndHighlightItemSwapTheColours) {
  list.Show();
  list.HighlightItem(3);
  EXPECT_EQ(Band(3), 0);
  list.DrawItem(3);
  EXPECT_EQ(Band(3), 15);
  const std::vector<uint8_t> shown = t.Pixels();
  // These numbers lie just outside 1 to 6, or below it, and must leave every pixel alone.
  for (int i : {0, -1, 7}) {
    list.HighlightItem(i);
    list.DrawItem(i);
  }
  EXPECT_EQ(t.Changed(shown), 0);
}

TEST_F(PickListTest, FreeHidesAShownListAndReleasesItsItems) {
  list.Show();
  list.Free();
  EXPECT_EQ(list.count(), 0);
  EXPECT_TRUE(list.hidden());
  EXPECT_EQ(t.Changed(before), 0);
  Drivers(list, layer);
  // Six and not twelve: the old items are gone.
  EXPECT_EQ(list.count(), 6);
}

TEST(PickListScriptTest, DragByTheTitleThenClickAnItem) {
  TestScreen t(testing::Scripted(R"(
    move 200 195
    down left
    move 120 60
    up
    move 150 82
    down left
    wait 2
    up
  )"));
  // Here mouse_installed comes from the mouse itself, as in a program, where the fixture simply
  // sets it to true.
  PickListLayer layer{t.graph(), t.mouse(), t.mouse().MouseInstalled()};
  t.Noise();
  const std::vector<uint8_t> before = t.Pixels();
  PickList list;
  list.Init(layer, "Graphics Drivers", 170, 190, 0, 15, 10);
  for (const char* text : {"CGA", "MCGA", "EGA"}) list.AddItem(text, 0, 15);
  // Three items make the box lower but not narrower, so the title bar is where it was; after the
  // drag, y 82 is again in row 2.
  EXPECT_EQ(list.Run(), 2);
  EXPECT_EQ(list.x(), 120);
  EXPECT_EQ(list.y(), 60);
  EXPECT_EQ(t.Changed(before), 0);
}

}  // namespace
}  // namespace px
