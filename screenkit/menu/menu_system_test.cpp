/*
 * Builds menus on a simulated VGA screen and checks them by their pixels, their picks and the
 * pointer's visibility level. A test sets the pointer with Hold or queues steps, of which each
 * mouse poll takes one; the queue must be filled before the call that polls. Copies of the screen
 * taken before and after a call show whether it drew or restored anything.
 */
#include "screenkit/menu/menu_system.h"

#include <gtest/gtest.h>

#include "screenkit/menu/test_screen.h"

namespace px {
namespace {

using testing::Buttons;
using testing::Idle;
using testing::Move;
using testing::Tap;
using testing::TestScreen;

class MenuSystemTest : public ::testing::Test {
 protected:
  // Three panels: a row of shadowed items along the bottom, a column, and a
  // framed row.
  void Build(MenuLayer& with) {
    menu.Init(with);
    menu.AddPanel(1, 444, 17, false, false);
    menu.AddPanel(515, 16, 6, false, true);
    menu.AddPanel(300, 100, 3, true, false);
    for (int panel = 1; panel <= 3; ++panel) {
      menu.SetBackColor(panel, 0);
      menu.SetBorderColor(panel, 15);
    }
    for (const char* text : {"Quit", "Save", "Load"}) menu.AddItem(1, text, 0, 15, true, true);
    for (const char* text : {"\x1E", "\x1F", "\x10", "\x11"})
      menu.AddItem(2, text, 0, 15, true, false);
    menu.AddItem(3, "Far", 0, 15, false, false);  // at (303, 105)
  }

  // Declared before the layers because they take its graph and mouse as they are built.
  TestScreen t;
  MenuLayer layer{t.graph(), t.mouse(), true};
  // Same screen and mouse, but the menu is told there is no mouse, so a pick needs no release
  // steps.
  MenuLayer no_mouse{t.graph(), t.mouse(), false};
  MenuSystem menu;
};

TEST_F(MenuSystemTest, PanelsAreNumberedInOrderOfCreation) {
  Build(layer);
  EXPECT_EQ(menu.count(), 3);
  EXPECT_TRUE(menu.hidden());
  EXPECT_EQ(menu.panel(1).count(), 3);
  EXPECT_EQ(menu.panel(2).count(), 4);
  EXPECT_TRUE(menu.panel(3).framed());
  EXPECT_EQ(menu.panel(2).x(), 515);
}

TEST_F(MenuSystemTest, ShowThenHideRestoresTheScreen) {
  Build(layer);
  // Noise must come before Show, so that Hide has a background to put back in which a shifted
  // block would be noticed.
  t.Noise();
  const std::vector<uint8_t> before = t.Pixels();
  menu.Show();
  EXPECT_FALSE(menu.hidden());
  for (int panel = 1; panel <= 3; ++panel) EXPECT_FALSE(menu.panel(panel).hidden());
  const std::vector<uint8_t> shown = t.Pixels();
  EXPECT_GT(t.Changed(before), 0);
  // Were the background saved again here, the copy would hold the menu itself and the Hide below
  // would put that back.
  menu.Show();
  EXPECT_EQ(t.Changed(shown), 0);
  menu.Hide();
  EXPECT_TRUE(menu.hidden());
  EXPECT_EQ(t.Changed(before), 0);
  menu.Hide();
  EXPECT_EQ(t.Changed(before), 0);
}

TEST_F(MenuSystemTest, PickOnAHiddenSystemAnswersNothingAndDrawsNothing) {
  Build(layer);
  t.Noise();
  const std::vector<uint8_t> before = t.Pixels();
  // The left button is down over "Quit", a spot that picks (1, 1) once the menu is shown, so only
  // the hidden state can explain the empty answer.
  t.Hold(5, 448, 1);
  EXPECT_EQ(menu.Pick(5, 448), MenuPick{});
  EXPECT_EQ(t.Changed(before), 0);
  // Hold feeds the pointer directly, so a poll could only have come from Pick.
  EXPECT_EQ(t.display().mouse_polls(), 0);
}

TEST_F(MenuSystemTest, PickAsksThePanelsInOrder) {
  Build(no_mouse);
  menu.AddPanel(515, 14, 2, true, true);  // its item at (517, 19) overlaps panel 2's first
  menu.AddItem(4, "Far", 0, 15, false, false);
  menu.Show();
  struct Case {
    int x, y;
    MenuPick pick;
  };
  // "Save" at x = 50 puts the items of panel 1 49 pixels apart, 32 of text and 17 of spacing;
  // "Load" therefore starts at 99, and x = 100 picks it. At (530, 20) the one-character items of
  // panel 2 miss, so the search goes on to panel 4.
  const Case cases[] = {
      {5, 448, {1, 1}},  {100, 448, {1, 3}}, {516, 18, {2, 1}},  // panel 4 lies there too
      {530, 20, {4, 1}}, {516, 65, {2, 4}},  {310, 110, {3, 1}}, {300, 200, {0, 0}},
  };
  for (const Case& c : cases) {
    const MenuPick pick = menu.Pick(c.x, c.y);
    EXPECT_EQ(pick, c.pick) << c.x << "," << c.y << " gave " << pick.panel << "/" << pick.item;
  }
}

TEST_F(MenuSystemTest, PickWithTheMouseWaitsForTheReleaseOverTheItem) {
  Build(layer);
  menu.Show();
  t.Hold(70, 448, 1);  // "Save" at (50, 444)
  // The pointer moves but stays over "Save" until the release, so the press still counts.
  t.display().Add({Move(72, 450), Buttons(0)});
  EXPECT_EQ(menu.Pick(70, 448), (MenuPick{1, 2}));
  EXPECT_TRUE(t.display().done());
}

TEST_F(MenuSystemTest, AQuickClickPicksTheItem) {
  Build(layer);
  menu.Show();
  // The tap's press and release arrive in one poll, but GetMouse gives out one button change at a
  // time: the wait sees the press and Pick then sees the release.
  t.display().Add({Move(300, 300), Idle(), Tap(70, 448)});
  const auto [x, y] = t.WaitForLeftPress();
  EXPECT_EQ(menu.Pick(x, y), (MenuPick{1, 2}));
  EXPECT_TRUE(t.display().done());
  // Level 0 is the visible pointer: no HideMouse on the way was left without its ShowMouse.
  EXPECT_EQ(t.level(), 0);
}

TEST_F(MenuSystemTest, ACancelledPressPicksNothing) {
  Build(layer);
  t.Noise();
  menu.Show();
  const std::vector<uint8_t> shown = t.Pixels();
  t.Hold(70, 448, 1);
  // The pointer leaves the item with the button still down; no release is queued, so Pick has to
  // end on the move alone.
  t.display().Add({Move(200, 300)});
  EXPECT_EQ(menu.Pick(70, 448), MenuPick{});
  // The item must look as it did before the press.
  EXPECT_EQ(t.Changed(shown), 0);
  EXPECT_EQ(t.level(), 0);
}

TEST_F(MenuSystemTest, UnknownPanelNumbersAreIgnored) {
  Build(layer);
  // 0 and 4 lie just outside the valid numbers 1 to 3.
  menu.AddItem(0, "x", 0, 15, false, false);
  menu.AddItem(4, "x", 0, 15, false, false);
  menu.SetBackColor(-1, 3);
  menu.SetBorderColor(9, 3);
  EXPECT_EQ(menu.count(), 3);
  // 3 + 4 + 1 items as Build made them, so neither "x" was added to a neighbouring panel.
  EXPECT_EQ(menu.panel(1).count() + menu.panel(2).count() + menu.panel(3).count(), 8);
}

TEST_F(MenuSystemTest, PanelsBeyondTheHundredthAreIgnored) {
  menu.Init(layer);
  // One call more than the limit; the last adds nothing.
  for (int i = 0; i < 101; ++i) menu.AddPanel(0, 0, 1, false, false);
  EXPECT_EQ(menu.count(), MenuSystem::kMaxPanels);
}

TEST_F(MenuSystemTest, FreeLeavesAnEmptySystemThatInitRebuilds) {
  Build(layer);
  menu.Show();
  menu.Hide();
  menu.Free();
  EXPECT_EQ(menu.count(), 0);
  t.Noise();
  const std::vector<uint8_t> before = t.Pixels();
  menu.Show();
  EXPECT_EQ(menu.Pick(5, 448), MenuPick{});
  EXPECT_EQ(t.Changed(before), 0);
  // Build starts with Init, so the freed object is used again with a valid layer.
  Build(layer);
  EXPECT_EQ(menu.count(), 3);
}

TEST(MenuSystemScriptTest, AClickOnTheMainMenuPicksItsItem) {
  // This display is not a StepDisplay, so t.display() would throw here; the test checks only the
  // pick and the level.
  TestScreen t(testing::Scripted(R"(
    move 70 448
    down left
    move 72 450
    up
  )"));
  MenuLayer layer{t.graph(), t.mouse(), t.mouse().MouseInstalled()};
  MenuSystem menu;
  menu.Init(layer);
  menu.AddPanel(1, 444, 17, false, false);
  for (const char* text : {"Quit", "Save", "Load"}) menu.AddItem(1, text, 0, 15, true, true);
  menu.Show();
  const auto [x, y] = t.WaitForLeftPress();
  EXPECT_EQ(menu.Pick(x, y), (MenuPick{1, 2}));
  EXPECT_EQ(t.level(), 0);
}

}  // namespace
}  // namespace px
