/*
 * Checks a single item pixel by pixel: its drawn shapes, its hit area, and whether the screen
 * returns exactly after hiding or pressing. The shape tests fill the screen with one colour and
 * compare a letter picture of the item's surroundings. The restore tests start from noise and
 * count the pixels that differ from an earlier snapshot. The fixture supplies the screen, a layer
 * with the mouse installed and a blank item at (20, 30), whose W of 8 underlies most of the
 * expected coordinates.
 */
#include "screenkit/menu/menu_item.h"

#include <gtest/gtest.h>

#include "screenkit/menu/test_screen.h"

namespace px {
namespace {

using testing::TestScreen;

constexpr int kScreen = 2;      // the screen under the item
constexpr int kBackground = 1;  // the panel's background colour
constexpr int kBox = 14;
constexpr int kText = 4;
// Each part of the item has its own colour and letter, so a wrong fill shows up as a wrong
// character. 15 is the frame, which DrawFace draws in the highest colour.
const testing::Legend kLegend = {
    {kScreen, '.'}, {kBackground, 'k'}, {kBox, 'b'}, {kText, 't'}, {15, 'F'}};

class MenuItemTest : public ::testing::Test {
 protected:
  static constexpr int kX = 20, kY = 30;
  // Declared before the layer, which is built from references to this screen's graph and mouse.
  TestScreen t;
  MenuLayer layer{t.graph(), t.mouse(), true};

  // An item with a blank one-character label (W = 8), so only the box shows.
  MenuItem Blank(bool rounded, bool shadow) {
    MenuItem item;
    item.Init(layer, " ", kX, kY, rounded, shadow);
    item.SetColors(kBackground, kBox, kText);
    return item;
  }
  // The item's surroundings: one pixel beyond its footprint on every side.
  std::vector<std::string> Around() { return t.Picture(kX - 1, kY - 1, kX + 15, kY + 14, kLegend); }
};

// The face covers x 20 to 31 and y 30 to 41, the shadow x 23 to 34 and y 32 to 43. The picture
// runs from (19, 29) to (35, 44), so its outer rim proves that nothing is painted beyond the
// footprint.
TEST_F(MenuItemTest, DrawsRoundedFaceOverItsShadow) {
  t.Fill(kScreen);
  MenuItem item = Blank(true, true);
  item.Draw();
  EXPECT_FALSE(item.hidden());
  EXPECT_EQ(Around(), (std::vector<std::string>{
                          ".................",
                          ".kFFFFFFFFFFk....",
                          ".FbbbbbbbbbbF....",
                          ".FbbbbbbbbbbFbbk.",
                          ".FbbbbbbbbbbFttb.",
                          ".FbbbbbbbbbbFttb.",
                          ".FbbbbbbbbbbFttb.",
                          ".FbbbbbbbbbbFttb.",
                          ".FbbbbbbbbbbFttb.",
                          ".FbbbbbbbbbbFttb.",
                          ".FbbbbbbbbbbFttb.",
                          ".FbbbbbbbbbbFttb.",
                          ".kFFFFFFFFFFtttb.",
                          "....bttttttttttb.",
                          "....kbbbbbbbbbbk.",
                          ".................",
                      }));
}

TEST_F(MenuItemTest, RoundedWithoutShadowPutsAllFourCornersInTheBackground) {
  t.Fill(kScreen);
  MenuItem item = Blank(true, false);
  item.Draw();
  std::vector<std::string> expected(16, ".................");
  // Rows 1 and 12 are y 30 and y 41, the top and bottom edges of the frame; the rows after 12 stay
  // untouched because no shadow is drawn.
  expected[1] = expected[12] = ".kFFFFFFFFFFk....";
  for (int row = 2; row <= 11; ++row) expected[row] = ".FbbbbbbbbbbF....";
  EXPECT_EQ(Around(), expected);
}

TEST_F(MenuItemTest, LabelIsDrawnInTheTextColourAtTwoTwo) {
  t.Fill(kScreen);
  MenuItem item;
  item.Init(layer, "Ab", kX, kY, false, false);
  item.SetColors(kBackground, kBox, kText);
  item.Draw();
  // The same label drawn by hand on a plain box elsewhere.
  Graph& g = t.graph();
  g.SetFillStyle(SolidFill, kBox);
  // Two letters give W = 16, so this box is 20 pixels wide like the item's face. The comparison
  // stays one pixel inside, where the frame that only the item has cannot disturb it.
  g.Bar(200, 200, 219, 211);
  g.SetColor(kText);
  g.OutTextXY(202, 202, "Ab");
  EXPECT_EQ(t.Picture(kX + 1, kY + 1, kX + 18, kY + 10, kLegend),
            t.Picture(201, 201, 218, 210, kLegend));
  // Row 1 of the picture is y + 2, the first row of the label. Finding text colour there rules out
  // a match between two boxes that are both blank.
  EXPECT_NE(t.Picture(kX + 1, kY + 1, kX + 18, kY + 10, kLegend)[1].find('t'), std::string::npos);
}

TEST_F(MenuItemTest, ShowThenHideRestoresTheScreen) {
  for (bool shadow : {false, true}) {
    SCOPED_TRACE(shadow ? "shadow" : "no shadow");
    // Over a flat fill, a copy put back in the wrong place could go unnoticed; noise makes such a
    // shift visible.
    t.Noise();
    const std::vector<uint8_t> before = t.Pixels();
    MenuItem item;
    item.Init(layer, "Graphics Mode", kX, kY, true, shadow);
    item.SetColors(kBackground, kBox, kText);
    item.Show();
    EXPECT_FALSE(item.hidden());
    EXPECT_GT(item.saved_image_size(), 0u);
    EXPECT_GT(t.Changed(before), 0);
    item.Hide();
    EXPECT_TRUE(item.hidden());
    EXPECT_EQ(item.saved_image_size(), 0u);
    EXPECT_EQ(t.Changed(before), 0);
  }
}

TEST_F(MenuItemTest, ShowAndHideDoNothingTwice) {
  t.Noise();
  const std::vector<uint8_t> before = t.Pixels();
  MenuItem item = Blank(true, true);
  item.Hide();  // hidden already: nothing to put back
  EXPECT_EQ(t.Changed(before), 0);
  item.Show();
  const std::vector<uint8_t> shown = t.Pixels();
  // A second Show must not save the item's own picture as the screen under it.
  item.Show();
  item.Hide();
  item.Hide();
  EXPECT_EQ(t.Changed(before), 0);
  // Showing again after the repeated calls must give the same picture as the first time.
  item.Show();
  EXPECT_EQ(t.Changed(shown), 0);
}

TEST_F(MenuItemTest, HitAreaReachesTwoAboveAndLeftButStopsShortOfRightAndBottom) {
  MenuItem item = Blank(false, false);  // W = 8: face x 20..31, y 30..41
  struct Case {
    int px, py;
    bool inside;
  };
  // The area ends at x + W + 2 = 30 and y + 10 = 40, so the face's last column, 31, and last row,
  // 41, are outside, while two pixels above and to the left are inside.
  const Case cases[] = {
      {kX - 2, kY - 2, true},   {kX - 3, kY, false},       {kX, kY - 3, false},
      {kX + 10, kY + 10, true}, {kX + 11, kY, false},      {kX, kY + 11, false},
      {kX + 5, kY + 5, true},   {kX + 11, kY + 11, false}, {kX + 10, kY - 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(item.Contains(c.px, c.py), c.inside) << "(" << c.px << ", " << c.py << ")";
  }
}

// With the corner at (1, 0) the area starts at (-1, -2). An unsigned comparison would turn these
// negative bounds into huge numbers and reject points that belong to the item.
TEST_F(MenuItemTest, HitAreaComparesSignedNumbersAtTheScreenEdge) {
  MenuItem item;
  item.Init(layer, "Quit", 1, 0, false, false);
  EXPECT_TRUE(item.Contains(-1, -2));
  EXPECT_FALSE(item.Contains(-2, 0));
  EXPECT_FALSE(item.Contains(0, -3));
}

// Only the drawn face moves, to (23, 32); the stored position stays, since restoring and showing
// the item again both start from it.
TEST_F(MenuItemTest, DrawPressedMovesTheFaceOntoTheShadowAndLeavesItHidden) {
  t.Fill(kScreen);
  MenuItem item = Blank(true, true);
  item.Show();
  item.DrawPressed();
  EXPECT_TRUE(item.hidden());
  EXPECT_EQ(item.x(), kX);
  EXPECT_EQ(item.y(), kY);
  EXPECT_EQ(Around(), (std::vector<std::string>{
                          ".................",
                          ".................",
                          ".................",
                          "....kFFFFFFFFFFk.",
                          "....FbbbbbbbbbbF.",
                          "....FbbbbbbbbbbF.",
                          "....FbbbbbbbbbbF.",
                          "....FbbbbbbbbbbF.",
                          "....FbbbbbbbbbbF.",
                          "....FbbbbbbbbbbF.",
                          "....FbbbbbbbbbbF.",
                          "....FbbbbbbbbbbF.",
                          "....FbbbbbbbbbbF.",
                          "....FbbbbbbbbbbF.",
                          "....kFFFFFFFFFFk.",
                          ".................",
                      }));
}

TEST_F(MenuItemTest, PressDrawsOnTheWholeScreenWhateverTheViewport) {
  t.Fill(kScreen);
  MenuItem item = Blank(true, true);
  item.Show();
  // Set after Show, so the item's own copy was taken in whole-screen coordinates. Under this
  // viewport the pressed face would otherwise be drawn 100 pixels too far right and down.
  t.graph().SetViewPort(100, 100, 300, 300, true);
  item.Press();
  ViewPortType view;
  t.graph().GetViewSettings(view);
  EXPECT_EQ(view.x1, 100);
  EXPECT_EQ(view.y2, 300);
  EXPECT_TRUE(view.clip);
  // The pressed face at absolute (23, 32), not shifted by the viewport or clipped away.
  EXPECT_EQ(t.At(kX + 3, kY + 3), 15);
  EXPECT_EQ(t.At(kX + 4, kY + 4), kBox);
  // The pressed face begins at x = 23, so column 20 shows the bare screen again.
  EXPECT_EQ(t.At(kX, kY + 5), kScreen);
  EXPECT_GT(item.press_image_size(), 0u);
}

TEST_F(MenuItemTest, ReleaseRestoresTheShownItemAndShowsThePointer) {
  for (bool shadow : {false, true}) {
    SCOPED_TRACE(shadow ? "shadow" : "no shadow");
    t.Noise();
    const std::vector<uint8_t> before = t.Pixels();
    MenuItem item;
    item.Init(layer, "Save", kX, kY, true, shadow);
    item.SetColors(kBackground, kBox, kText);
    item.Show();
    const std::vector<uint8_t> shown = t.Pixels();
    // Takes the level from 0 to -1, so the 0 expected below can only come from the pointer being
    // shown in Release.
    t.mouse().HideMouse();
    item.Press();
    EXPECT_GT(t.Changed(shown), 0);
    item.Release();
    EXPECT_EQ(t.level(), 0);
    EXPECT_EQ(item.press_image_size(), 0u);
    EXPECT_FALSE(item.hidden());
    EXPECT_EQ(t.Changed(shown), 0);
    // Hiding after a press proves that Release took its new copy from the bare screen and not from
    // the pressed face.
    item.Hide();
    EXPECT_EQ(t.Changed(before), 0);
  }
}

// The level stays at the -1 left by HideMouse, because Release consults mouse_installed before it
// touches the pointer.
TEST_F(MenuItemTest, ReleaseLeavesThePointerAloneWithoutAMouse) {
  MenuLayer no_mouse{t.graph(), t.mouse(), false};
  MenuItem item;
  item.Init(no_mouse, "New", kX, kY, false, false);
  item.Show();
  t.mouse().HideMouse();
  item.Press();
  item.Release();
  EXPECT_EQ(t.level(), -1);
}

}  // namespace
}  // namespace px
