/*
 * Replays scripts of pointer moves, keys and drops through EditorRun and checks what a dropped
 * file does to the icon, its name, the title, the current directory and the messages. The fixture
 * works in a temporary directory that also serves as HOME. Most scripts begin with a stroke, so
 * there is an unsaved icon that the drop must replace or leave alone. A run may change the current
 * directory of the test process itself, so a test with several such runs sets it back in between.
 */
#include "editor/dropped_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor_start.h"
#include "editor/editor_test_support.h"
#include "iconfile/icon_files.h"
#include "platform/codecs/png_writer.h"
#include "platform/pc/graphics_modes.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using testing::EditorRun;
using testing::kSettle;

// The pointer rests off the grid while the loop takes what was dropped.
const std::string kRest = "move 60 300\nwait 3\n" + std::string(kSettle) + "wait 2\n";
// A stroke in colour 1 over cells (3, 3) and (4, 3) of the 30 x 25 grid.
const std::string kStroke = "move 149 30\ndown left\nmove 160 30\nup\n" + kRest;

class DroppedFileTest : public px::testing::TempDirTest {
 protected:
  // The base class goes first, because dir_ is used right after it. HOME is pointed at that
  // directory so that titles can show a folder inside it as "~/sub".
  void SetUp() override {
    TempDirTest::SetUp();
    const char* home = std::getenv("HOME");
    home_ = home != nullptr ? home : "";
    ::setenv("HOME", dir_.c_str(), 1);
    // Attached before the start is prepared, so that messages from there on are caught too.
    start_.messages = &messages_;
    ASSERT_TRUE(PrepareEditorStart(start_));
  }
  void TearDown() override {
    ::setenv("HOME", home_.c_str(), 1);
    TempDirTest::TearDown();
  }

  // sub/OTHER.ICS: 12 x 9 cells, a diagonal in colour 2.
  static std::string WriteOther() {
    // Relative to the current directory, so this has to be called before a run moves into sub.
    std::filesystem::create_directory("sub");
    IconRecord record;
    record.icon.set_size(12, 9);
    record.description.set("Other");
    // Cells count from 1, so the diagonal runs from (1, 1) to (9, 9) and fills the full height;
    // the test looks at (5, 5).
    for (int i = 1; i <= 9; ++i) record.icon.set_cell(i, i, 2);
    EXPECT_TRUE(WriteIcsFile("sub/OTHER.ICS", record).ok());
    // An absolute path, which stays good when the current directory changes.
    return (std::filesystem::current_path() / "sub" / "OTHER.ICS").string();
  }

  std::ostringstream messages_;
  EditorStart start_;
  std::string home_;
};

TEST_F(DroppedFileTest, AnIcsFileOpensAsLoadWouldAndSaveWritesBesideIt) {
  const std::string other = WriteOther();
  EditorRun run(kStroke + "drop " + other + "\n" + kRest, Adapter::kVga, start_);
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_EQ(run.icon().width(), 12);
  EXPECT_EQ(run.icon().height(), 9);
  EXPECT_EQ(run.icon().cells()[CellIndex(5, 5)], 2);
  EXPECT_EQ(run.document().name(), "OTHER");
  // No star after the name: the icon counts as saved as soon as it is open.
  EXPECT_EQ(run.display().title(), "PIXELLARY - OTHER (~/sub)");
  EXPECT_EQ(std::filesystem::current_path(), dir_ / "sub");
  EXPECT_EQ(messages_.str(), "");

  // One undo step: the stroke comes back.
  std::filesystem::current_path(dir_);
  // Starts in dir_ again, since the first run ended in sub. After Ctrl+Z the grid is back at its
  // old width of 30 with the stroke's colour 1 in cell (3, 3).
  EditorRun undone(kStroke + "drop " + other + "\n" + kRest + "key ctrl+z\n" + kRest, Adapter::kVga,
                   start_);
  EXPECT_EQ(undone.icon().width(), 30);
  EXPECT_EQ(undone.icon().cells()[CellIndex(3, 3)], 1);
}

TEST_F(DroppedFileTest, APngBecomesTheIconUnsavedWithItsNameOffered) {
  // 6 x 4 pixels, each cell of 3 x 2 cells as 2 x 2 pixels: colours 1 to 6.
  std::vector<uint8_t> pixels(6 * 4);
  for (int y = 0; y < 4; ++y) {
    // x / 2 is the cell's column and y / 2 its row, both from 0: pixel (4, 2) gives 1 + 2 + 3 = 6.
    for (int x = 0; x < 6; ++x) pixels[static_cast<size_t>(y) * 6 + x] = 1 + x / 2 + 3 * (y / 2);
  }
  // The colours are those of the mode's own palette, so each has an exact match and its number
  // should come back unchanged.
  const std::array<uint32_t, 16>& palette = FindMode(kVGA, kVGAHi)->palette;
  ASSERT_TRUE(WritePng("my.logo.png", 6, 4, pixels, palette).ok());
  const std::string png = (dir_ / "my.logo.png").string();
  EditorRun run("drop " + png + "\n" + kRest, Adapter::kVga, start_);
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  // The blocks of 2 x 2 pixels are recognised as single cells, so 6 x 4 pixels become 3 x 2 cells.
  EXPECT_EQ(run.icon().width(), 3);
  EXPECT_EQ(run.icon().height(), 2);
  for (int c = 1; c <= 3; ++c) {
    // The pixel formula again with cells counted from 1: cell (3, 2) holds 3 + 3 = 6.
    for (int r = 1; r <= 2; ++r) EXPECT_EQ(run.icon().cells()[CellIndex(c, r)], c + 3 * (r - 1));
  }
  // The inner dot is dropped along with the extension. The document keeps the lower case while the
  // title shows capitals, with a star for unsaved.
  EXPECT_EQ(run.document().name(), "mylogo");
  EXPECT_EQ(run.display().title(), "PIXELLARY - MYLOGO*");
  EXPECT_EQ(std::filesystem::current_path(), dir_) << "Save's folder stays";
}

TEST_F(DroppedFileTest, AnythingElseIsRefusedAndTheIconStays) {
  std::filesystem::create_directory("sub");
  { std::ofstream("notes.txt") << "Not an icon\n"; }
  // The PNG signature, then the file ends.
  { std::ofstream("bad.png") << std::string("\x89PNG\r\n\x1a\n\0\0", 10); }
  struct Case {
    std::string file;
    std::string says;
  };
  // One case for each way to fail: a file that is neither kind, one whose ending takes it to the
  // PNG reader but which ends too soon, and one that does not exist.
  const Case cases[] = {
      {"notes.txt", "neither an ICS icon file nor a PNG picture"},
      {"bad.png", "the file is cut short"},
      {"gone.ICS", "no such file"},
  };
  for (const Case& c : cases) {
    // The stream is shared by all the runs, so it is emptied to let the whole text be compared
    // below.
    messages_.str("");
    const std::string path = (dir_ / c.file).string();
    EditorRun run(kStroke + "drop " + path + "\n" + kRest, Adapter::kVga, start_);
    ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
    EXPECT_EQ(messages_.str(), "pixellary: " + path + ": " + c.says + "; the icon is unchanged\n");
    // The star comes from the stroke, not from the drop, and the note follows it.
    EXPECT_EQ(run.display().title(), "PIXELLARY* - not opened: " + c.file);
    EXPECT_EQ(run.icon().cells()[CellIndex(3, 3)], 1);
    EXPECT_EQ(run.icon().width(), 30);
  }
  // The note goes with the next change.
  EditorRun changed("drop " + (dir_ / "notes.txt").string() + "\n" + kRest + kStroke, Adapter::kVga,
                    start_);
  // Here the stroke comes after the refused drop, so the title keeps the star and loses the note.
  EXPECT_EQ(changed.display().title(), "PIXELLARY*");
}

TEST_F(DroppedFileTest, ADropWaitsForThePromptThatIsUp) {
  const std::string other = WriteOther();
  // The S key starts Save and the drop arrives while its prompt is up. The two typed lines then
  // answer Save, and only after that may the drop be taken.
  EditorRun run(kStroke + "key s\n" + kSettle + "drop " + other + "\n" +
                    "type disk\nkey enter\ntype A disk\nkey enter\n" + kRest,
                Adapter::kVga, start_);
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  IconRecord saved;
  // The file is looked for in dir_ by its full path: Save wrote it before the drop moved the
  // current directory to sub.
  ASSERT_TRUE(ReadIcsFile((dir_ / "disk.ICS").string(), &saved).ok());
  EXPECT_EQ(saved.icon.width(), 30) << "the stroke was saved, not the dropped icon";
  EXPECT_EQ(saved.icon.cell(3, 3), 1);
  EXPECT_EQ(run.icon().width(), 12) << "then the drop opened";
  EXPECT_EQ(run.display().title(), "PIXELLARY - OTHER (~/sub)");

  // Help and About: the screen stays theirs until they close, then the drop
  // opens.
  for (const char* key : {"h", "a"}) {
    // Each earlier run ended in sub, so the next one is put back where it should start.
    std::filesystem::current_path(dir_);
    // One shot is taken before the drop and one after a wait in which the loop could have taken
    // it; the right click then closes the screen.
    EditorRun shown(std::string("key ") + key + "\n" + kSettle + "shot up\n" + "drop " + other +
                        "\nwait 5\nshot still\nclick 300 300 right\n" + kRest,
                    Adapter::kVga, start_);
    ASSERT_TRUE(shown.ran_out()) << shown.exhausted().message;
    // Not one pixel may differ while the screen is up; the width of 12 afterwards shows that the
    // drop was only delayed, not lost.
    EXPECT_EQ(testing::Differences(shown.shot("up"), shown.shot("still")), 0) << key;
    EXPECT_EQ(shown.icon().width(), 12) << key;
  }
}

}  // namespace
}  // namespace px
