#include "editor/prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/editor_test_support.h"

namespace px {
namespace {

using testing::Differences;
using testing::EditorBench;
using testing::EditorRun;
using testing::TextAt;

constexpr int kPromptY = 479 - 9;

struct PromptCase {
  std::string script;
  std::string initial;
  std::string text;  // the caller's text afterwards
  bool cancelled;
};

TEST(PromptLine, EditsAcceptsAndCancels) {
  const PromptCase cases[] = {
      {"type abc\nkey enter\n", "", "abc", false},
      {"type abcdefghij\nkey enter\n", "", "abcdefgh", false},  // the 9th is ignored
      {"type ab\nkey backspace\nkey enter\n", "", "a", false},
      {"key backspace\nkey backspace\ntype x\nkey enter\n", "", "x", false},
      {"key backspace\nkey enter\n", "old", "ol", false},
      {"key enter\n", "", "", false},  // an empty text is accepted
      {"type xy\nkey esc\n", "old", "old", true},
      {"type xy\nclick 300 300 right\n", "old", "old", true},
      {"type xy\nclick 300 300 left\n", "old", "oldxy", false},
      // Both buttons do nothing; control keys, Del and the arrows type nothing
      // (Del's scan code 53h is "S", up's 48h is "H").
      {"down both\nup\nkey del\nkey up\nkey tab\ntype z\nkey enter\n", "", "z", false},
      // Enter and the right button seen on one pass: stored, and still cancelled.
      {"type q\ndown right\nkey enter\nup\n", "", "q", true},
  };
  for (const PromptCase& c : cases) {
    EditorBench bench(c.script);
    std::string text = c.initial;
    bool cancelled = !c.cancelled;
    PromptLine(bench.editor().dialogs(), 1, kPromptY, 8, "Name: ", text, cancelled);
    EXPECT_EQ(text, c.text) << c.script;
    EXPECT_EQ(cancelled, c.cancelled) << c.script;
  }
}

TEST(PromptLine, DrawsOnTheBottomLineAndRestoresIt) {
  EditorBench bench("type ab\nshot typing\nkey backspace\nshot erased\nkey enter\n");
  bench.document().SetCell(1, 1, 4);
  const Screen before = bench.screen();
  std::string text = "Q";
  bool cancelled = true;
  PromptLine(bench.editor().dialogs(), 1, kPromptY, 8, "File: ", text, cancelled);
  EXPECT_EQ(text, "Qa");
  EXPECT_EQ(Differences(before, bench.screen()), 0);
  EXPECT_EQ(bench.pointer_level(), 0);

  const Screen& typing = bench.shot("typing");
  EXPECT_TRUE(TextAt(typing, kVGA, kVGAHi, 1, kPromptY, 15, "File: Qab"));
  // The text cursor: a block from (cx, y) to (cx + 8, y + 9) with its depth
  // of 3 above and to the right.
  const int cx = 1 + 8 * 9;
  EXPECT_EQ(typing.Get(cx, kPromptY), 15);
  EXPECT_EQ(typing.Get(cx + 8, kPromptY + 9), 15);
  EXPECT_EQ(typing.Get(cx + 11, kPromptY - 3), 15);
  const Screen& erased = bench.shot("erased");
  EXPECT_TRUE(TextAt(erased, kVGA, kVGAHi, 1, kPromptY, 15, "File: Qa"));
  EXPECT_EQ(erased.Get(cx + 5, kPromptY + 4), 0);
  EXPECT_EQ(erased.Get(cx + 11, kPromptY - 3), 0);
  EXPECT_EQ(erased.Get(cx - 8, kPromptY), 15);  // the cursor moved back
}

TEST(Confirm, TrueOnlyForAnAcceptedY) {
  struct Case {
    const char* script;
    bool yes;
  };
  const Case cases[] = {
      {"type y\nkey enter\n", true},  {"type Y\nclick 300 300 left\n", true},
      {"type n\nkey enter\n", false}, {"key enter\n", false},
      {"type y\nkey esc\n", false},   {"type y\nclick 300 300 right\n", false},
      {"type x\nkey enter\n", false},
  };
  for (const Case& c : cases) {
    EditorBench bench(c.script);
    EXPECT_EQ(Confirm(bench.editor().dialogs()), c.yes) << c.script;
  }
}

TEST(Confirm, AYWithoutEnterLeavesTheQuestionOpen) {
  EditorBench bench("type Y\nshot asking\n");
  EXPECT_THROW(Confirm(bench.editor().dialogs()), ScriptExhausted);
  EXPECT_TRUE(TextAt(bench.shot("asking"), kVGA, kVGAHi, 1, kPromptY, 15, "Are you sure (Y/N)? Y"));
}

TEST(ShowHelp, DrawsTheTextAndRestoresTheScreen) {
  EditorBench bench("shot open\nclick 300 300 left\ndown both\nup\nshot still\nkey q\n");
  bench.document().SetCell(3, 3, 9);
  const Screen before = bench.screen();
  ShowHelp(bench.editor().dialogs());
  EXPECT_EQ(Differences(before, bench.screen()), 0);
  EXPECT_EQ(bench.pointer_level(), 0);
  ViewPortType view;
  bench.graph().GetViewSettings(view);
  EXPECT_EQ(view.x1, 0);
  EXPECT_EQ(view.y2, 479);
  // The key that closed it is left for the command loop.
  EXPECT_TRUE(bench.machine().KeyPressed());
  EXPECT_EQ(bench.machine().ReadKey(), 'q');

  const Screen& open = bench.shot("open");
  // Viewport (6, 7): the title centred on 319 in viewport coordinates.
  EXPECT_TRUE(TextAt(open, kVGA, kVGAHi, 6 + 319 - 10 * 8, 9, 15, "PIXELLARY Help Screen"));
  EXPECT_TRUE(TextAt(open, kVGA, kVGAHi, 26, 7 + 48, 15,
                     "Quit - Quits the program             Load - Loads an icon file"));
  EXPECT_TRUE(TextAt(open, kVGA, kVGAHi, 26 + 37 * 8, 7 + 66, 15, "Fill - Fills grid"));
  EXPECT_TRUE(TextAt(open, kVGA, kVGAHi, 26, 7 + 150, 15,
                     "Press a KEY or the RIGHT MOUSE BUTTON to continue. . ."));
  EXPECT_EQ(open.Get(5, 5), 15);
  EXPECT_EQ(open.Get(634, 175), 15);
  EXPECT_EQ(open.Get(6, 6), 0);
  EXPECT_EQ(before.Get(150, 27), 9);  // cell (3, 3), between two lines of text
  EXPECT_EQ(open.Get(150, 27), 0);
  // Neither the left button nor both close it.
  EXPECT_EQ(Differences(open, bench.shot("still")), 0);
}

TEST(ShowHelp, WritesEveryLineAtItsPlace) {
  // Viewport (6, 7): a line at viewport (20, y) stands at (26, 7 + y) on the
  // screen. The two-column lines start their second half at the 38th character.
  struct Line {
    int y;
    const char* text;
  };
  const Line lines[] = {
      {12, "Use the mouse to choose menu options and to set the grid coordinates"},
      {21, "to the correct drawing color.  Button 1 selects menu items and button"},
      {30, "2 will erase a color block drawn on the grid."},
      {48, "Quit - Quits the program             Load - Loads an icon file"},
      {57, "Save - Saves an icon to a file       New  - Clears icon grid"},
      {66, "Help - This help screen              Fill - Fills grid with drawing color"},
      {75, "About- Shows copyright message"},
      {93, "the SIZE  menu sizes the grid by the size ratio in the direction chosen."},
      {102, "the SHIFT menu shifts image up, down, left, or right"},
      {111, "the COLOR menu chooses the drawing color"},
      {120, "Pressing numbers 1-9 sets the size ratio (1-9)"},
      {129, "Pressing the first letter of main menu options chooses that option."},
      {150, "Press a KEY or the RIGHT MOUSE BUTTON to continue. . ."},
  };
  EditorBench bench("shot open\nkey x\n");
  ShowHelp(bench.editor().dialogs());
  const Screen& open = bench.shot("open");
  for (const Line& line : lines) {
    EXPECT_TRUE(TextAt(open, kVGA, kVGAHi, 26, 7 + line.y, 15, line.text));
  }
  // Nothing else inside the box but the title: blank rows between the lines.
  for (int y : {7 + 39, 7 + 84, 7 + 138, 7 + 165}) {
    for (int x = 6; x <= 633; ++x) ASSERT_EQ(open.Get(x, y), 0) << x << ", " << y;
  }
}

TEST(ShowHelp, ClosesOnTheRightButton) {
  EditorBench bench("click 300 300 right\n");
  const Screen before = bench.screen();
  ShowHelp(bench.editor().dialogs());
  EXPECT_EQ(Differences(before, bench.screen()), 0);
  EXPECT_FALSE(bench.machine().KeyPressed());
}

TEST(ShowHelp, TheClosingKeyIsTheNextCommand) {
  EditorRun run("key h\nkey q\nshot asking\ntype y\nkey enter\n");
  EXPECT_TRUE(run.quit()) << run.exhausted().message;
  EXPECT_TRUE(TextAt(run.shot("asking"), kVGA, kVGAHi, 1, kPromptY, 15, "Are you sure (Y/N)? "));
}

TEST(ShowAbout, DrawsItsThreeLinesAndRestoresTheScreen) {
  EditorBench bench("shot open\nkey x\n");
  const Screen before = bench.screen();
  ShowAbout(bench.editor().dialogs());
  EXPECT_EQ(Differences(before, bench.screen()), 0);
  EXPECT_EQ(bench.machine().ReadKey(), 'x');
  EXPECT_EQ(bench.graph().GetColor(), 15);

  const std::string version = AboutVersionLine();
  ASSERT_EQ(version.size(), 23u);
  EXPECT_EQ(static_cast<uint8_t>(version.back()), 225);
  const Screen& open = bench.shot("open");
  // The box (119, 189)-(519, 269) in the foreground, framed in 0.
  EXPECT_EQ(open.Get(119, 189), 0);
  EXPECT_EQ(open.Get(120, 190), 15);
  EXPECT_EQ(open.Get(519, 269), 0);
  const auto centred = [](std::string_view t) { return 319 - static_cast<int>(t.size() / 2) * 8; };
  EXPECT_TRUE(TextAt(open, kVGA, kVGAHi, centred(version), 207, 0, version, 15));
  EXPECT_TRUE(TextAt(open, kVGA, kVGAHi, centred(kAboutNoticeLine), 225, 0, kAboutNoticeLine, 15));
  EXPECT_TRUE(TextAt(open, kVGA, kVGAHi, centred(kAboutAuthorLine), 243, 0, kAboutAuthorLine, 15));
}

}  // namespace
}  // namespace px
