/*
 * Checks panels from layout to mouse handling: item corners and the enclosing rectangle, painting
 * and restoring, and which item a press selects. Layout tests need no drawing and compare computed
 * coordinates. Drawing tests compare the screen with snapshots taken before or after Show. Press
 * tests queue pointer and button steps in the simulated display before calling HitTest, because
 * that call polls the mouse in a loop and would get no chance to see later changes.
 */
#include "screenkit/menu/menu_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screenkit/menu/test_screen.h"

namespace px {
namespace {

using testing::Buttons;
using testing::Check;
using testing::Move;
using testing::TestScreen;

// One panel to build and the geometry it must end up with; left and top are not listed because
// they stay at the anchor.
struct LayoutCase {
  const char* name;
  int x, y, spacing;
  bool framed, vertical;
  std::vector<std::pair<std::string, bool>> items;  // text, shadow
  std::vector<std::pair<int, int>> corners;         // expected item corners
  int bottom, right;
};

class MenuPanelTest : public ::testing::Test {
 protected:
  // Both layers below refer to this screen, so it has to be constructed first. They differ only in
  // the mouse flag, which decides whether HitTest gives press feedback.
  TestScreen t;
  MenuLayer layer{t.graph(), t.mouse(), true};
  MenuLayer no_mouse{t.graph(), t.mouse(), false};
};

// In the framed row, the first item sits at (10 + 4, 20 + 5) and the second at x = 14 + 16 + 4 =
// 34, giving right = 34 + 8 + 4 + 2 = 48 and bottom = 25 + 16 = 41. In the column with the widest
// item in the middle, that item sets right = 500 + 24 + 6 + 2 + 1 = 533, while the last one sets
// bottom = 46 + 16 = 62.
TEST_F(MenuPanelTest, LaysOutItemsAndGrowsItsRectangle) {
  // clang-format off
  const LayoutCase cases[] = {
      {"row", 1, 100, 17, false, false,
       {{"Quit", true}, {"Save", true}, {"New", true}},
       {{1, 100}, {50, 100}, {99, 100}}, 117, 144},
      {"framed row", 10, 20, 4, true, false,
       {{"AB", false}, {"C", false}},
       {{14, 25}, {34, 25}}, 41, 48},
      {"framed row ending without shadow", 0, 0, 2, true, false,
       {{"ab", true}, {"c", false}},
       {{2, 5}, {20, 5}}, 21, 32},
      {"column, widest in the middle", 500, 16, 6, false, true,
       {{"a", false}, {"bbb", false}, {"cc", false}},
       {{500, 16}, {500, 31}, {500, 46}}, 62, 533},
      {"framed column with shadows", 50, 60, 3, true, true,
       {{"xy", true}, {"z", true}},
       {{53, 65}, {53, 77}}, 94, 76},
      {"column: the last item's shadow counts", 0, 0, 5, false, true,
       {{"long", false}, {"s", true}},
       {{0, 0}, {0, 14}}, 31, 41},
      {"the editor's COLORS column", 579, 16, 7, false, true,
       {{"\xDB", false}, {"\xDB", false}, {"\xDB", false}},
       {{579, 16}, {579, 32}, {579, 48}}, 64, 597},
  };
  // clang-format on
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    MenuPanel panel;
    panel.Init(layer, c.x, c.y, c.spacing, c.framed, c.vertical);
    for (const auto& [text, shadow] : c.items) panel.AddItem(text, 0, 15, true, shadow);
    ASSERT_EQ(panel.count(), static_cast<int>(c.corners.size()));
    for (int i = 1; i <= panel.count(); ++i) {
      EXPECT_EQ(std::make_pair(panel.item(i).x(), panel.item(i).y()), c.corners[i - 1])
          << "item " << i;
      // Adding an item only places it; nothing is drawn before the panel is shown.
      EXPECT_TRUE(panel.item(i).hidden());
    }
    EXPECT_EQ(panel.top(), c.y);
    EXPECT_EQ(panel.left(), c.x);
    EXPECT_EQ(panel.bottom(), c.bottom);
    EXPECT_EQ(panel.right(), c.right);
  }
}

TEST_F(MenuPanelTest, ItemsTakeThePanelBackgroundAndTheirOwnColours) {
  MenuPanel panel;
  panel.Init(layer, 0, 0, 4, false, false);
  // Has to come before AddItem, which hands the panel's current background colour to the new item;
  // a later change would not reach items already added.
  panel.SetBackColor(3);
  panel.SetBorderColor(9);
  panel.AddItem("Fill", 5, 12, true, false);
  EXPECT_EQ(panel.item(1).background_colour(), 3);
  EXPECT_EQ(panel.item(1).text_colour(), 5);
  EXPECT_EQ(panel.item(1).box_colour(), 12);
  EXPECT_TRUE(panel.item(1).rounded());
  EXPECT_FALSE(panel.item(1).shadow());
  EXPECT_EQ(panel.item(1).text(), "Fill");
}

// The frame's indent moves only the items, so without one all four edges equal the anchor.
TEST_F(MenuPanelTest, AFreshPanelCollapsesOntoItsAnchor) {
  MenuPanel panel;
  panel.Init(layer, 7, 9, 4, true, true);
  EXPECT_EQ(panel.count(), 0);
  EXPECT_TRUE(panel.hidden());
  EXPECT_EQ(std::vector<int>({panel.left(), panel.right(), panel.top(), panel.bottom()}),
            std::vector<int>({7, 7, 9, 9}));
}

TEST_F(MenuPanelTest, EmptyTextIsIgnored) {
  MenuPanel panel;
  panel.Init(layer, 0, 0, 3, false, false);
  panel.AddItem("ab", 0, 15, false, false);
  const int bottom = panel.bottom();
  const int right = panel.right();
  panel.AddItem("", 0, 15, false, true);
  EXPECT_EQ(panel.count(), 1);
  EXPECT_EQ(panel.bottom(), bottom);
  EXPECT_EQ(panel.right(), right);
  panel.AddItem("c", 0, 15, false, false);
  // The ignored text takes up no room: the new item follows "ab" directly at 0 + 16 + 3 = 19.
  EXPECT_EQ(panel.item(2).x(), 19);
}

TEST_F(MenuPanelTest, ItemsBeyondTheHundredthAreIgnored) {
  MenuPanel panel;
  panel.Init(layer, 0, 0, 0, false, true);
  // One more than the limit, so the last call has to be dropped.
  for (int i = 0; i < 101; ++i) panel.AddItem("x", 0, 15, false, false);
  EXPECT_EQ(panel.count(), MenuPanel::kMaxItems);
}

TEST_F(MenuPanelTest, WidestItemIsTheFirstOfTheLongest) {
  MenuPanel panel;
  panel.Init(layer, 0, 0, 0, false, true);
  EXPECT_EQ(panel.WidestItem(), 0);
  // "xyz" and "cde" tie at three characters, and the earlier one, number 2, must win.
  for (const char* text : {"ab", "xyz", "cde", "q"}) panel.AddItem(text, 0, 15, false, false);
  EXPECT_EQ(panel.WidestItem(), 2);
}

// The panel is framed, so a Show that skipped the check for items would paint something. The mouse
// is installed too, so a poll count of 0 shows that HitTest gave up before reaching the feedback
// loop.
TEST_F(MenuPanelTest, EmptyPanelDrawsNothingSavesNothingAndHitsNothing) {
  t.Noise();
  const std::vector<uint8_t> before = t.Pixels();
  MenuPanel panel;
  panel.Init(layer, 10, 10, 4, true, false);
  panel.Show();
  EXPECT_TRUE(panel.hidden());
  EXPECT_EQ(panel.saved_image_size(), 0u);
  EXPECT_EQ(panel.HitTest(10, 10), 0);
  panel.Hide();
  EXPECT_EQ(t.Changed(before), 0);
  EXPECT_EQ(t.display().mouse_polls(), 0);
}

TEST_F(MenuPanelTest, FramedPanelPaintsItsRectangleAndBorderUnderTheItems) {
  t.Noise();
  MenuPanel panel;
  panel.Init(layer, 100, 100, 4, true, false);
  panel.SetBackColor(1);
  panel.SetBorderColor(13);
  panel.AddItem("A", 4, 14, false, false);  // item at (104, 105); rectangle to (118, 121)
  ASSERT_EQ(panel.right(), 118);
  ASSERT_EQ(panel.bottom(), 121);
  panel.Show();
  EXPECT_FALSE(panel.hidden());
  EXPECT_GT(panel.saved_image_size(), 0u);
  // The four corners and one point of the top edge must have the border colour, which pins the
  // rectangle to its exact size.
  for (auto [x, y] : {std::pair{100, 100}, {118, 100}, {100, 121}, {118, 121}, {110, 100}}) {
    EXPECT_EQ(t.At(x, y), 13) << x << "," << y;
  }
  EXPECT_EQ(t.At(101, 101), 1);
  // The last pixel inside the border. The item's face ends at (115, 116), so the panel's own fill
  // must show here.
  EXPECT_EQ(t.At(117, 120), 1);
  EXPECT_EQ(t.At(104, 105), 15);  // the item's face frame
  EXPECT_EQ(t.At(105, 106), 14);
}

TEST_F(MenuPanelTest, UnframedPanelLeavesTheScreenBetweenItems) {
  t.Noise();
  const std::vector<uint8_t> before = t.Pixels();
  MenuPanel panel;
  panel.Init(layer, 100, 100, 10, false, false);
  panel.AddItem("A", 4, 14, false, false);  // face x 100..111
  panel.AddItem("B", 4, 14, false, false);  // face x 118..129
  panel.Show();
  // Snapshots hold 640 pixels for each row, so this index is column x of row 105, which runs
  // through the middle of both faces.
  for (int x = 112; x <= 117; ++x) EXPECT_EQ(t.At(x, 105), before[105 * 640 + x]) << x;
}

TEST_F(MenuPanelTest, ShowThenHideRestoresTheScreen) {
  for (bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "framed" : "not framed");
    t.Noise();
    const std::vector<uint8_t> before = t.Pixels();
    MenuPanel panel;
    panel.Init(layer, 30, 40, 6, framed, true);
    panel.SetBackColor(0);
    panel.SetBorderColor(15);
    // The items are 9 + 6 = 15 rows apart and each footprint with its shadow is 14 rows high, so
    // neighbours do not overlap.
    for (const char* text : {"Up", "Down", "Right", "Left"}) panel.AddItem(text, 0, 15, true, true);
    panel.Show();
    const std::vector<uint8_t> shown = t.Pixels();
    // A repeated Show must neither redraw nor save the panel's own picture as the screen beneath
    // it.
    panel.Show();
    EXPECT_EQ(t.Changed(shown), 0);
    panel.Hide();
    EXPECT_TRUE(panel.hidden());
    EXPECT_EQ(panel.saved_image_size(), 0u);
    EXPECT_EQ(t.Changed(before), 0);
    panel.Hide();
    EXPECT_EQ(t.Changed(before), 0);
  }
}

TEST_F(MenuPanelTest, WithoutMouseHitTestAnswersAtOnceAndTheLowerItemWins) {
  MenuPanel panel;
  panel.Init(no_mouse, 10, 10, 0, false, false);
  panel.AddItem("ab", 0, 15, false, false);  // hit x 8..28, y 8..20
  panel.AddItem("cd", 0, 15, false, false);  // at x 26: hit x 24..44
  panel.Show();
  const std::vector<uint8_t> shown = t.Pixels();
  struct Case {
    int x, y, item;
  };
  // With spacing 0 the hit areas share x 24 to 28, so (24, 20) and (27, 12) lie in both and go to
  // item 1. x = 29 is the first column that belongs to item 2 alone.
  const Case cases[] = {{8, 8, 1},   {27, 12, 1}, {24, 20, 1}, {29, 12, 2},
                        {44, 20, 2}, {7, 12, 0},  {45, 12, 0}, {30, 21, 0}};
  for (const Case& c : cases) EXPECT_EQ(panel.HitTest(c.x, c.y), c.item) << c.x << "," << c.y;
  EXPECT_EQ(t.display().mouse_polls(), 0);
  EXPECT_EQ(t.Changed(shown), 0);
}

// Tested both before the first Show and after a Hide, at a point that lies inside the item's hit
// area.
TEST_F(MenuPanelTest, HiddenPanelHitsNothing) {
  MenuPanel panel;
  panel.Init(no_mouse, 10, 10, 0, false, false);
  panel.AddItem("ab", 0, 15, false, false);
  EXPECT_EQ(panel.HitTest(12, 12), 0);
  panel.Show();
  panel.Hide();
  EXPECT_EQ(panel.HitTest(12, 12), 0);
}

// after_press holds what the polls deliver once the held state has been checked; answer is the
// item number HitTest must return, or 0 for a cancelled press.
struct PressCase {
  const char* name;
  std::vector<testing::Step> after_press;
  int answer;
};

TEST_F(MenuPanelTest, APressAnswersOnlyWhenReleasedOverTheItem) {
  // Item 2 "Save" with a shadow at (50, 200): hit area x 48..84, y 198..210.
  const PressCase cases[] = {
      {"released in place", {Buttons(0)}, 2},
      {"moved within the item, then released", {Move(84, 198), Move(48, 210), Buttons(0)}, 2},
      {"slid off to the right", {Move(85, 205)}, 0},
      {"slid off below", {Move(60, 211)}, 0},
      {"second button added", {Buttons(3)}, 2},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    t.Noise();
    const std::vector<uint8_t> before = t.Pixels();
    MenuPanel panel;
    panel.Init(layer, 1, 200, 17, false, false);
    panel.AddItem("Quit", 0, 15, true, true);
    panel.AddItem("Save", 0, 15, true, true);
    panel.Show();
    const std::vector<uint8_t> shown = t.Pixels();

    // The button must already be down when HitTest starts, or its first poll would end the press
    // before the held look could be checked.
    t.Hold(60, 205, 1);
    t.display().Add({Check([&] {
      // Held: the face sits on the shadow's place and the pointer is visible.
      EXPECT_EQ(t.At(53, 205), 15);
      // The panel has no frame, so the column freed by the moved face shows the original noise.
      EXPECT_EQ(t.At(50, 205), before[205 * 640 + 50]);
      EXPECT_EQ(t.level(), 0);
    })});
    t.display().Add(c.after_press);
    EXPECT_EQ(panel.HitTest(60, 205), c.answer);
    // No step may be left over: HitTest must have kept polling until the release, the slide or the
    // second button arrived.
    EXPECT_TRUE(t.display().done());
    EXPECT_EQ(t.level(), 0);
    EXPECT_FALSE(panel.item(2).hidden());
    EXPECT_EQ(t.Changed(shown), 0);  // drawn normally again
    panel.Hide();
    EXPECT_EQ(t.Changed(before), 0);
  }
}

TEST_F(MenuPanelTest, PressFeedbackLeavesThePointerVisibleEvenIfItWasHidden) {
  // Release shows the pointer once more than the brackets around it hide it.
  MenuPanel panel;
  panel.Init(layer, 10, 10, 0, false, false);
  panel.AddItem("ab", 0, 15, false, false);
  panel.Show();
  // The level starts at -1. Hiding and showing around Press takes it to -2 and back to -1, which
  // the check sees; the next hide gives -2, then Release and the final ShowMouse raise it to 0.
  t.mouse().HideMouse();
  t.Hold(12, 12, 1);
  t.display().Add({Check([&] { EXPECT_EQ(t.level(), -1); }), Buttons(0)});
  EXPECT_EQ(panel.HitTest(12, 12), 1);
  EXPECT_EQ(t.level(), 0);
}

}  // namespace
}  // namespace px
