/*
 * Runs the editor on scripts of keys, mouse moves and waits, and checks undo, redo, the title,
 * starting with a file and the recovery copy. A script takes named shots of the screen; afterwards
 * a test compares them with each other or with those of a second run that reached the same state
 * another way. Putting kPark before a shot keeps the pointer and the readout from making a
 * difference. The recovery tests rely on scopes, since destroying an editor that did not quit is
 * what hands its unsaved icon to the copy.
 */
#include "editor/edit_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor_test_support.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using testing::ChooseMode;
using testing::ColumnClick;
using testing::Differences;
using testing::EditorRun;
using testing::kSettle;
using testing::TextAt;

// The centre of cell (c, r) of the 30 x 25 grid on the 640 x 480 screen
// (cells of 11 x 10 pixels from (122, 5)).
std::string MoveTo(int column, int row) {
  // Columns and rows count from 1, so (3, 3) gives x = 122 + 2 * 11 + 5 = 149 and y = 5 + 2 * 10 +
  // 5 = 30.
  return "move " + std::to_string(122 + (column - 1) * 11 + 5) + " " +
         std::to_string(5 + (row - 1) * 10 + 5) + "\n";
}

// The readout shows one cell and the pointer rests off the grid, so shots
// taken after different paths compare equal where the icon is equal. The
// waits let the loop see each place (after a press it first waits for the
// release with polls of its own).
const std::string kPark =
    "wait 3\nmove 226 100\nwait 3\nmove 60 300\nwait 3\n" + std::string(kSettle);

// An icon with something in it: filled with colour 1, then a stroke of
// colour 4 along row 3, columns 3 to 5.
const std::string kSetup = "key f\n" + std::string(kSettle) + ColumnClick(579, 16, 7, 5) +
                           MoveTo(3, 3) + "down left\n" + MoveTo(4, 3) + MoveTo(5, 3) + "up\n";

std::string Shot(const char* name) { return std::string("shot ") + name + "\n"; }

// OTHER.ICS: an icon of 12 x 9 with a diagonal in colour 2.
void WriteOtherIcon() {
  // A failed ASSERT leaves only this helper: the test is marked as failed but goes on.
  IconRecord record;
  record.icon.set_size(12, 9);
  record.description.set("Other");
  for (int i = 1; i <= 9; ++i) record.icon.set_cell(i, i, 2);
  ASSERT_TRUE(WriteIcsFile("OTHER.ICS", record).ok());
}

class EditSessionTest : public px::testing::TempDirTest {};

TEST_F(EditSessionTest, EachKindOfStepIsUndoneAndRedoneExactly) {
  WriteOtherIcon();
  struct Row {
    const char* step;
    std::string actions;
  };
  // Each row must change the icon or the ratio from what kSetup left; otherwise there is no step,
  // and Ctrl+Z would take back the set-up's stroke instead.
  const Row rows[] = {
      {"paint stroke", MoveTo(6, 6) + "down left\n" + MoveTo(7, 6) + MoveTo(8, 7) + "up\n"},
      {"erase stroke", MoveTo(3, 3) + "down right\n" + MoveTo(4, 3) + "up\n"},
      {"Fill", "key f\n"},
      {"New", "key n\nkey y\nkey enter\n"},
      {"SIZE down", ColumnClick(514, 16, 6, 2)},
      {"SIZE left", ColumnClick(514, 16, 6, 4)},
      {"the + key", "key +\n"},
      {"SHIFT right", ColumnClick(514, 81, 6, 3)},
      {"SHIFT up", ColumnClick(514, 81, 6, 1)},
      {"a ratio key", "key 7\n"},
      {"Load", "key l\ntype other\nkey enter\n"},
  };
  EditorRun reference(kSetup + kPark);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.step);
    // Undo, redo and undo again: the last undo leaves the run in the state before the step, so its
    // icon can be compared cell by cell with the reference.
    EditorRun run(kSetup + kPark + Shot("before") + row.actions + kSettle + kPark + Shot("after") +
                  "key ctrl+z\n" + kPark + Shot("undone") + "key ctrl+y\n" + kPark +
                  Shot("redone") + "key ctrl+z\n" + kPark);
    ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
    EXPECT_GT(Differences(run.shot("after"), run.shot("before")), 0) << "the step shows";
    EXPECT_EQ(Differences(run.shot("undone"), run.shot("before")), 0);
    EXPECT_EQ(Differences(run.shot("redone"), run.shot("after")), 0);
    // All 2500 cells, the size and the ratio, hidden cells included.
    EXPECT_TRUE(run.icon() == reference.icon());
    EXPECT_EQ(run.document().size_ratio(), reference.document().size_ratio());
  }
}

TEST_F(EditSessionTest, AGraphicsModeChangeIsUndoneInTheNewMode) {
  // No pointer on the grid in the set-up: the same keys and panel clicks make
  // the same icon in either mode (the panels stand at the same places).
  const std::string setup = "key f\nkey 3\nkey +\n" + std::string(kSettle) +
                            ColumnClick(514, 81, 6, 3) + ColumnClick(514, 81, 6, 2);
  const std::string to_350_lines = ChooseMode(639, 479, 6, 2);
  EditorRun before(setup + kPark);
  EditorRun run(setup + kPark + to_350_lines + kPark + Shot("changed") + "key ctrl+z\n" + kPark +
                Shot("undone") + "key ctrl+y\n" + kPark + Shot("redone") + "key ctrl+z\n" + kPark);
  // Changes the mode first and then does the same set-up, which gives the set-up's icon as the new
  // mode draws it. The run called before cannot serve for this shot, as its screen is still in the
  // first mode.
  EditorRun expected(to_350_lines + kPark + setup + kPark + Shot("expected"));
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  ASSERT_EQ(run.graph().GetMaxY(), 349);
  EXPECT_EQ(Differences(run.shot("undone"), expected.shot("expected")), 0);
  EXPECT_EQ(Differences(run.shot("redone"), run.shot("changed")), 0);
  EXPECT_TRUE(run.icon() == before.icon());
  // These come from "key +" and "key 3" in the set-up, so they show that size and ratio come back
  // along with the cells.
  EXPECT_EQ(run.icon().width(), 33);
  EXPECT_EQ(run.document().size_ratio(), 3);
}

TEST_F(EditSessionTest, ANewChangeClearsRedo) {
  // Fill and its undo leave one step to redo, and the shift has to drop it. Ctrl+Y must then do
  // nothing, and the Ctrl+Z after it must take back the shift alone, which leads to the set-up and
  // not to a filled icon.
  EditorRun run(kSetup + kPark + Shot("setup") + "key f\nkey ctrl+z\n" + kSettle +
                ColumnClick(514, 81, 6, 3) + kPark + Shot("shifted") + "key ctrl+y\n" + kPark +
                Shot("redo") + "key ctrl+z\n" + kPark + Shot("undo"));
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_EQ(Differences(run.shot("redo"), run.shot("shifted")), 0) << "the Fill is gone for good";
  EXPECT_EQ(Differences(run.shot("undo"), run.shot("setup")), 0);
}

TEST_F(EditSessionTest, AHundredStepsBack) {
  // The click is in the middle of cell (1, 1), and the shift moves that cell to (2, 1). With these
  // two, the 100 shifts below make 102 steps, two more than the history holds, so 100 undos end at
  // "first" and one more finds nothing.
  std::string script = "click 127 10\n" + ColumnClick(514, 81, 6, 3) + kPark + Shot("first");
  for (int i = 0; i < 100; ++i) script += ColumnClick(514, 81, 6, 3);
  for (int i = 0; i < 100; ++i) script += "key ctrl+z\n";
  script += kPark + Shot("back") + "key ctrl+z\n" + kPark + Shot("still");
  EditorRun run(script);
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_EQ(Differences(run.shot("back"), run.shot("first")), 0);
  EXPECT_EQ(Differences(run.shot("still"), run.shot("first")), 0) << "the oldest step is forgotten";
  EXPECT_EQ(run.icon().cell(2, 1), 1);
  const UndoHistory<EditState>& history = run.editor().icon.session.history;
  // Nothing is left to undo, and the idle Ctrl+Z neither added to nor took from the 100 steps to
  // redo.
  EXPECT_EQ(history.undo_steps(), 0u);
  EXPECT_EQ(history.redo_steps(), 100u);
  // 1 MiB over 100 steps is about 10,485 bytes each, a little over four for each of the 2500
  // cells.
  EXPECT_LE(history.state_bytes(), size_t{1} << 20) << "100 steps of 50 x 50 icons";
}

TEST_F(EditSessionTest, PromptsDoNotTakeTheKeys) {
  // Ctrl+Z typed at the name prompt is no character of the name and no undo.
  EditorRun run(kSetup + kPark + Shot("painted") + "key s\ntype ab\nkey ctrl+z\ntype c\n" +
                "key enter\ntype D\nkey enter\n" + kPark + Shot("saved"));
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  // Equal screens show that the stroke was not undone; the name abc below shows that the prompt
  // kept "ab" and took "c" after it.
  EXPECT_EQ(Differences(run.shot("saved"), run.shot("painted")), 0);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"abc.ICN", "abc.ICS"}));
  EXPECT_EQ(run.display().title(), "PIXELLARY - ABC");
}

TEST_F(EditSessionTest, TheCloseRequestAsksAsQuitDoes) {
  EditorRun asked(kPark + Shot("start") + "close\n" + Shot("asking") + "key n\nkey enter\n" +
                  kPark + Shot("after"));
  ASSERT_TRUE(asked.ran_out()) << asked.exhausted().message;
  EXPECT_TRUE(TextAt(asked.shot("asking"), kVGA, kVGAHi, 1, 470, 15, "Are you sure (Y/N)? "));
  EXPECT_EQ(Differences(asked.shot("after"), asked.shot("start")), 0);

  EditorRun quit("close\nkey y\nkey enter\n");
  EXPECT_TRUE(quit.quit());
}

TEST_F(EditSessionTest, TheTitleNamesTheIconAndMarksUnsavedChanges) {
  const std::string stroke = MoveTo(3, 3) + "down left\n" + MoveTo(4, 3) + "up\n" + kPark;
  const std::string save =
      "key s\ntype disk\nkey enter\ntype A disk\nkey enter\n" + std::string(kSettle);
  const std::string renew = "key n\nkey y\nkey enter\n" + std::string(kSettle);
  struct Row {
    std::string script;
    const char* title;
  };
  // Key 5 changes the ratio only, which the "*" ignores. Undoing New brings the painted icon back
  // while the empty one counts as saved and the name is cleared, hence "*" without a name. Loading
  // x fails for want of such a file, so it names nothing. In the last row the saved icon was
  // itself empty, so the empty icon of the new mode matches it and only the name goes.
  const Row rows[] = {
      {"", "PIXELLARY"},
      {stroke, "PIXELLARY*"},
      {stroke + "key ctrl+z\n", "PIXELLARY"},
      {stroke + save, "PIXELLARY - DISK"},
      {stroke + save + "key 5\n", "PIXELLARY - DISK"},
      {stroke + save + "key f\n", "PIXELLARY - DISK*"},
      {stroke + save + "key f\nkey ctrl+z\n", "PIXELLARY - DISK"},
      {stroke + save + renew, "PIXELLARY"},
      {stroke + save + renew + "key ctrl+z\n", "PIXELLARY*"},
      // The name prompt offers the remembered name.
      {stroke + save + renew + "key l\nkey enter\n", "PIXELLARY - DISK"},
      {stroke + save + renew + "key l\ntype x\nkey enter\n", "PIXELLARY"},
      // A mode change forgets the name (the prompt offers none), and the
      // empty icon it leaves differs from the saved one.
      {stroke + save + ChooseMode(639, 479, 6, 2), "PIXELLARY*"},
      {save + ChooseMode(639, 479, 6, 2), "PIXELLARY"},
  };
  for (const Row& row : rows) {
    EditorRun run(row.script + kSettle + "wait 2\n");
    ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
    EXPECT_EQ(run.display().title(), row.title) << row.script;
  }
}

TEST_F(EditSessionTest, AnIconFileOnTheCommandLineOpensAsLoadWould) {
  WriteOtherIcon();
  // Has to run before the rename below, while OTHER.ICS is still in the directory that Load looks
  // in.
  EditorRun loaded("key l\ntype other\nkey enter\n" + kPark + Shot("screen"));
  EditorStart start;
  start.icon_file = "sub/other.ics";
  std::filesystem::create_directory("sub");
  std::filesystem::rename("OTHER.ICS", "sub/OTHER.ICS");
  ASSERT_TRUE(PrepareEditorStart(start));
  EXPECT_EQ(std::filesystem::current_path(), dir_ / "sub") << "Save writes beside the file";
  const char* home = std::getenv("HOME");
  // Kept as a copy, since setenv may invalidate what getenv returned. HOME has to be set before
  // the run because EditorTitle reads it to shorten the folder to "~/sub".
  const std::string saved_home = home != nullptr ? home : "";
  ::setenv("HOME", dir_.c_str(), 1);
  EditorRun opened(kPark + Shot("screen"), Adapter::kVga, start);
  if (home != nullptr) ::setenv("HOME", saved_home.c_str(), 1);
  ASSERT_TRUE(opened.ran_out()) << opened.exhausted().message;
  EXPECT_EQ(Differences(opened.shot("screen"), loaded.shot("screen")), 0);
  EXPECT_TRUE(opened.icon() == loaded.icon());
  EXPECT_EQ(opened.document().name(), "other");
  // Save writes into another folder than the one the editor started in.
  EXPECT_EQ(opened.display().title(), "PIXELLARY - OTHER (~/sub)");
}

TEST_F(EditSessionTest, AnIconFileThatCannotBeOpenedLeavesTheEmptyIconAndSaysWhy) {
  WriteBytes("SHORT.ICS", std::vector<uint8_t>(100, 3));
  // 2530 bytes is the length an icon file needs, so this one gets past the length check and fails
  // by its 51, one over the limit of 50. SHORT.ICS, with 100 bytes, already fails by its length.
  std::vector<uint8_t> wide(2530, 0);
  wide[0] = 51;
  wide[2] = 10;
  WriteBytes("WIDE.ICS", wide);
  EditorRun plain(kPark + Shot("screen"));
  struct Row {
    const char* file;
    const char* message;
  };
  const Row rows[] = {
      {"none.ics", "pixellary: none.ics: no such file; the editor starts with an empty icon\n"},
      {"short.ICS", "pixellary: short.ICS: too short for an icon file (2530 bytes);"},
      {"WIDE.ICS", "pixellary: WIDE.ICS: its width or height is not 2 to 50"},
  };
  for (const Row& row : rows) {
    std::ostringstream messages;
    EditorStart start;
    start.messages = &messages;
    start.icon_file = row.file;
    // A file that cannot be opened is not fatal: the start is still prepared, and the run must
    // look like one given no file.
    ASSERT_TRUE(PrepareEditorStart(start));
    EditorRun run(kPark + Shot("screen"), Adapter::kVga, start);
    EXPECT_TRUE(messages.str().starts_with(row.message)) << messages.str();
    EXPECT_EQ(Differences(run.shot("screen"), plain.shot("screen")), 0) << row.file;
    EXPECT_EQ(run.display().title(), "PIXELLARY");
  }

  std::ostringstream messages;
  EditorStart start;
  start.messages = &messages;
  // Here the folder itself is missing, and the start is refused instead.
  start.icon_file = "missing/none.ics";
  EXPECT_FALSE(PrepareEditorStart(start));
  EXPECT_NE(messages.str().find("missing"), std::string::npos) << messages.str();
}

TEST_F(EditSessionTest, TheRecoveryCopyFollowsUnsavedChangesAndGoesAtQuit) {
  const std::string state = (dir_ / "state").string();
  const auto copies = [&] { return FindRecoveryCopies(state).size(); };
  EditorStart start;
  start.state_dir = state;
  {
    // The script ends without Quit, so destroying the run flushes the unsaved icon; the copies may
    // be looked for only after this scope.
    EditorRun painted(kSetup + kPark, Adapter::kVga, start);
    ASSERT_TRUE(painted.ran_out());
  }  // the copy's writes end with the run
  const std::vector<StateFile> found = FindRecoveryCopies(state);
  ASSERT_EQ(found.size(), 1u);

  // --recover: the icon and its name, unsaved; a normal Quit removes the copy.
  std::ostringstream messages;
  EditorStart recover;
  recover.state_dir = state;
  recover.recover = true;
  recover.messages = &messages;
  ASSERT_TRUE(PrepareEditorStart(recover));
  EXPECT_EQ(recover.recovered_path, found[0].path);
  {
    // The same icon, with the drawing colour back at 1 as at a start.
    EditorRun reference(kSetup + ColumnClick(579, 16, 7, 2) + kPark + Shot("screen"));
    EditorRun recovered(kPark + Shot("screen") + "key q\nkey y\nkey enter\n", Adapter::kVga,
                        recover);
    EXPECT_TRUE(recovered.quit());
    EXPECT_EQ(Differences(recovered.shot("screen"), reference.shot("screen")), 0);
    EXPECT_TRUE(recovered.icon() == reference.icon());
    // A recovered icon has no saved_icon, so it counts as unsaved before any change is made.
    EXPECT_EQ(recovered.display().title(), "PIXELLARY*");
  }
  EXPECT_EQ(copies(), 0u);
  EXPECT_EQ(messages.str(), "");
  EXPECT_FALSE(PrepareEditorStart(recover)) << "no copy left to recover";
  EXPECT_EQ(messages.str(), "pixellary: no unsaved icon to recover in " + state + "\n");

  // A saved icon keeps no copy.
  {
    // This run does not quit either, but the save made saved_icon equal to the icon, so the flush
    // has nothing unsaved to keep.
    EditorRun saved(kSetup + "key s\ntype disk\nkey enter\nkey enter\n" + kPark, Adapter::kVga,
                    start);
  }
  EXPECT_EQ(copies(), 0u);
}

TEST_F(EditSessionTest, AnEarlierCopyIsToldAtAnOrdinaryStartAndKeptAsItIs) {
  const std::string state = (dir_ / "state").string();
  const std::string copy = state + "/unsaved-1.ICS";
  IconRecord record;
  record.icon.set_size(5, 5);
  ASSERT_TRUE(WriteStateFile(copy, EncodeRecoveryCopy(record, "old")).ok());
  std::ostringstream messages;
  EditorStart start;
  start.state_dir = state;
  start.messages = &messages;
  ASSERT_TRUE(PrepareEditorStart(start));
  EXPECT_EQ(messages.str(), "pixellary: an unsaved icon of an earlier run is kept in " + copy +
                                "; pixellary --recover opens it\n");
  EditorRun plain(kPark + Shot("screen"));
  {
    EditorRun run(kPark + Shot("screen"), Adapter::kVga, start);
    EXPECT_EQ(Differences(run.shot("screen"), plain.shot("screen")), 0);
    EXPECT_EQ(run.display().title(), "PIXELLARY - an unsaved icon is kept: pixellary --recover");
    // The first change replaces the notice with the usual title and its "*". This run ends with
    // unsaved work, so its copy is the second of the two counted below; the run before it changed
    // nothing and leaves none.
    EditorRun changed(kSetup + kPark, Adapter::kVga, start);
    EXPECT_EQ(changed.display().title(), "PIXELLARY*");
  }
  const std::vector<StateFile> found = FindRecoveryCopies(state);
  ASSERT_EQ(found.size(), 2u) << "its own copy beside the earlier one";
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadStateFile(copy, 4096, &bytes).ok());
  // The earlier copy must be the same to the byte, so the new run may not have written under its
  // name.
  EXPECT_EQ(bytes, EncodeRecoveryCopy(record, "old"));
}

TEST_F(EditSessionTest, AStoredNameThatLeavesTheFolderIsDroppedAndTheIconStillRecovered) {
  const std::string state = (dir_ / "state").string();
  IconRecord record;
  record.icon.set_size(5, 4);
  record.icon.set_cell(2, 3, 6);
  struct Row {
    const char* stored;
    bool offered;
  };
  // "../../ab" and "a/b" lead through a folder and are dropped; "..ab" only begins with dots,
  // names a file in the directory and is offered. Saving under it still gives ab.ICN and ab.ICS.
  for (const Row& row : {Row{"../../ab", false}, Row{"a/b", false}, Row{"..ab", true}}) {
    ASSERT_TRUE(
        WriteStateFile(state + "/unsaved-1.ICS", EncodeRecoveryCopy(record, row.stored)).ok());
    std::ostringstream messages;
    EditorStart start;
    start.state_dir = state;
    start.recover = true;
    start.messages = &messages;
    ASSERT_TRUE(PrepareEditorStart(start)) << row.stored;
    EXPECT_EQ(messages.str(),
              row.offered
                  ? ""
                  : "pixellary: the unsaved icon's name " + std::string(row.stored) +
                        " names a file outside the current directory; no name is offered\n");
    // Save with the name it offers: none, so nothing is written.
    EditorRun run(kPark + "key s\nkey enter\nkey enter\n" + kPark, Adapter::kVga, start);
    ASSERT_TRUE(run.ran_out()) << row.stored;
    EXPECT_EQ(run.icon().cell(2, 3), 6) << row.stored;
    EXPECT_EQ(run.icon().width(), 5) << row.stored;
    EXPECT_EQ(run.document().name(), row.offered ? row.stored : "") << row.stored;
    const std::vector<std::string> saved = {"ab.ICN", "ab.ICS", "state"};
    EXPECT_EQ(Listing(), row.offered ? saved : std::vector<std::string>{"state"}) << row.stored;
    // Clears the directory for the next name, whose listing would otherwise show these files;
    // where they do not exist, remove just returns false.
    for (const char* file : {"ab.ICN", "ab.ICS"}) std::filesystem::remove(file);
  }
}

TEST_F(EditSessionTest, ACopyThatCannotBeWrittenNeverStopsTheEditor) {
  // A plain file stands where a parent directory of the state directory is needed, so that
  // directory cannot be made and no copy can be written.
  WriteBytes("blocker", {1});
  std::ostringstream messages;
  EditorStart start;
  start.state_dir = (dir_ / "blocker/pixellary").string();
  start.messages = &messages;
  // The wait leaves time for the failure to be met and told; the Save and the Quit after it must
  // work all the same.
  EditorRun run(kSetup + kPark + "wait 50\nkey s\ntype disk\nkey enter\nkey enter\n" + kSettle +
                    "key q\nkey y\nkey enter\n",
                Adapter::kVga, start);
  EXPECT_TRUE(run.quit());
  EXPECT_EQ(Listing(), (std::vector<std::string>{"blocker", "disk.ICN", "disk.ICS"}));
  // Told once, when the writer has met the failure by then.
  EXPECT_TRUE(messages.str().empty() ||
              messages.str() ==
                  "pixellary: no recovery copy of the icon is kept: cannot claim a "
                  "name in " +
                      (dir_ / "blocker/pixellary").string() + " (path not found)\n")
      << messages.str();
}

}  // namespace
}  // namespace px
