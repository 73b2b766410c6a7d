/*
 * Runs Save and Load as a user would, by scripted keys and clicks, and then compares the folder's
 * listing, the bytes of the files, the prompt line and the screen. Tests with files work in a
 * temporary folder, and relative names refer to the current directory. Each EditorRun is a new
 * editor, while the files stay between runs of one test, so a loop has to allow for what the round
 * before left. The expected bytes are put together by hand here, so a change of layout in the
 * writers shows up. The two rules for file names are also tested by themselves, without an editor.
 */
#include "editor/icon_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor_test_support.h"
#include "screenkit/graph/image_block.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using testing::Differences;
using testing::EditorRun;
using testing::kSettle;
using testing::TextAt;

// The same line PromptY gives on the 640 x 480 screen, where the largest y is 479.
constexpr int kPromptY = 479 - 9;

// Paints cell (10, 10) in colour 1 and cell (1, 1) in colour 4.
constexpr char kTwoCells[] = "click 226 100\nclick 582 83\nclick 127 10\n";

// Builds the script for one complete save. The text typed is added to the name already in the
// prompt, so this suits an editor that remembers none yet. Without a description the second Enter
// accepts an empty one, which still saves.
std::string Save(std::string_view name, std::string_view description) {
  std::string script = "key s\ntype " + std::string(name) + "\nkey enter\n";
  if (!description.empty()) script += "type " + std::string(description) + "\n";
  return script + "key enter\n";
}

// Lays out an ICS file: width and height with the low byte first, a length byte, 25 bytes of
// description, then the 2500 cells. That is 2 + 2 + 1 + 25 = 30 bytes of header and 2530 in all.
// The description must fit its 25 bytes, because the resize below would cut off a longer one while
// the length byte still counted it.
std::vector<uint8_t> IcsBytes(int width, int height, std::string_view description,
                              const CellArray& cells) {
  std::vector<uint8_t> bytes = {
      static_cast<uint8_t>(width),
      static_cast<uint8_t>(width >> 8),  // width
      static_cast<uint8_t>(height),
      static_cast<uint8_t>(height >> 8),         // height
      static_cast<uint8_t>(description.size()),  // description length
  };
  bytes.insert(bytes.end(), description.begin(), description.end());
  bytes.resize(kIcsHeaderSize, 0);  // the rest of the description's 25
  bytes.insert(bytes.end(), cells.begin(), cells.end());
  return bytes;
}

class IconFiles : public px::testing::TempDirTest {};

TEST(FileNamesFor, DropsDotsKeepsCase) {
  struct Case {
    const char* typed;
    const char* ics;
    const char* icn;
  };
  // An extension that is typed gets no special treatment: "ICON.ICS" only loses its dot, becomes
  // ICONICS and then receives both extensions.
  for (const Case& c :
       {Case{"A.B", "AB.ICS", "AB.ICN"}, Case{"ICON.ICS", "ICONICS.ICS", "ICONICS.ICN"},
        Case{"icon1", "icon1.ICS", "icon1.ICN"}, Case{"..x..", "x.ICS", "x.ICN"},
        Case{"a b", "a b.ICS", "a b.ICN"}}) {
    const IconFileNames names = FileNamesFor(c.typed);
    EXPECT_EQ(names.ics, c.ics);
    EXPECT_EQ(names.icn, c.icn);
  }
}

TEST_F(IconFiles, SaveWritesTheCellsAndThePreviewByteForByte) {
  // The pointer stands on the preview while the files are written.
  EditorRun run(std::string(kTwoCells) + "move 27 14\n" + Save("A.B", "Smile") +
                "key s\nshot again\nkey esc\n");
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  // The dot of "A.B" is gone from the file names, although the prompt checked at the end still
  // shows it.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"AB.ICN", "AB.ICS"}));

  CellArray cells{};
  cells[CellIndex(10, 10)] = 1;
  cells[CellIndex(1, 1)] = 4;
  EXPECT_EQ(ReadBytes("AB.ICS"), IcsBytes(30, 25, "Smile", cells));

  const std::vector<uint8_t> icn = ReadBytes("AB.ICN");
  ASSERT_GT(icn.size(), kIcnHeaderSize);
  const std::vector<uint8_t> header(icn.begin(), icn.begin() + kIcnHeaderSize);
  // Width 30 and height 25 take two bytes each, then comes the length 6 and the text AB.ICN. With
  // its capacity of 12 the name ends at 4 + 1 + 12 = 17, and the description at 17 + 1 + 25 = 43.
  std::vector<uint8_t> expected = {30, 0, 25, 0, 6, 'A', 'B', '.', 'I', 'C', 'N'};
  expected.resize(17, 0);  // the name's capacity of 12
  expected.push_back(5);
  for (char ch : std::string("Smile")) expected.push_back(static_cast<uint8_t>(ch));
  expected.resize(43, 0);  // the description's capacity of 25
  // A 31 x 26 pixel block: 6 + 4 bytes x 4 planes x 26 rows.
  const unsigned size = 6 + 4 * 4 * 26;
  // The image size as four bytes, low byte first: 6 + 416 = 422 is 0x1A6, so A6 01 00 00. The
  // header is therefore 47 bytes long.
  for (unsigned b : {size & 0xFF, size >> 8, 0u, 0u}) expected.push_back(static_cast<uint8_t>(b));
  EXPECT_EQ(header, expected);

  const std::vector<uint8_t> image(icn.begin() + kIcnHeaderSize, icn.end());
  ASSERT_EQ(image.size(), size);
  // Both corners belong to the block, so x from 25 to 55 is 31 pixels and y from 13 to 38 is 26:
  // one column and one row more than the icon.
  std::vector<uint8_t> captured(run.graph().ImageSize(25, 13, 55, 38));
  run.graph().GetImage(25, 13, 55, 38, captured.data());
  EXPECT_EQ(image, captured);
  const auto pixels = DecodeImageBlock(PixelLayout::kPlanes4, image);
  ASSERT_TRUE(pixels.has_value());
  ASSERT_EQ(pixels->width, 31);
  ASSERT_EQ(pixels->height, 26);
  // Decoding checks the picture itself, beyond its being equal to a second capture. Image pixel
  // (x, y) is cell (x + 1, y + 1), and column 30 and row 25 are background. The pointer stood at
  // (27, 14), which is pixel (2, 1) here, so a capture made without hiding it would show.
  for (int y = 0; y < 26; ++y) {
    for (int x = 0; x < 31; ++x) {
      const int want = x == 0 && y == 0 ? 4 : x == 9 && y == 9 ? 1 : 0;
      ASSERT_EQ(pixels->at(x, y), want) << x << ", " << y;  // no pointer in it
    }
  }
  // The next name prompt starts with the name as typed.
  EXPECT_TRUE(TextAt(run.shot("again"), kVGA, kVGAHi, 1, kPromptY, 15,
                     "File name to save (8 chars only): A.B"));
}

TEST_F(IconFiles, TheTypedNameMakesBothFileNamesAndTheIcnNameField) {
  struct Case {
    const char* typed;
    std::vector<std::string> files;
    std::string name_field;  // length byte and text
  };
  // The name field is in upper case while the file names keep the case typed. The prompt takes 8
  // characters, so "abcdefghij" loses its last two. The last literal is split because the A after
  // \x0C would otherwise be read as another hex digit.
  const Case cases[] = {
      {"icon1", {"icon1.ICN", "icon1.ICS"}, "\x09ICON1.ICN"},
      {"ICON.ICS", {"ICONICS.ICN", "ICONICS.ICS"}, "\x0BICONICS.ICN"},  // 8 characters: allowed
      {"abcdefghij",
       {"abcdefgh.ICN", "abcdefgh.ICS"},
       "\x0C"
       "ABCDEFGH.ICN"},
  };
  for (const Case& c : cases) {
    // Clears the files of the case before, so the listing shows this save alone.
    for (const std::string& name : Listing()) std::filesystem::remove(name);
    EditorRun run(Save(c.typed, ""));
    EXPECT_EQ(Listing(), c.files) << c.typed;
    // The expected names are in sorted order, so the ICN file is the first of the two.
    const std::vector<uint8_t> icn = ReadBytes(c.files[0]);
    ASSERT_GE(icn.size(), kIcnHeaderSize) << c.typed;
    EXPECT_EQ(
        std::string(icn.begin() + 4, icn.begin() + 4 + static_cast<long>(c.name_field.size())),
        c.name_field);
    EXPECT_EQ(icn[17], 0);  // an empty description
  }
}

TEST_F(IconFiles, A50By49IconGivesA1406ByteImage) {
  // Ratio 9 and "+" three times: 50 x 50; ratio 1 and SIZE up: 50 x 49.
  EditorRun run("key 9\nkey +\nkey +\nkey +\nkey 1\n" + std::string(kSettle) + "click 517 19\n" +
                Save("big", "x"));
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  const std::vector<uint8_t> icn = ReadBytes("big.ICN");
  // The block is 51 pixels wide, which takes 7 bytes a row in each plane, and 50 rows high: 6 + 7
  // * 4 * 50 = 1406.
  ASSERT_EQ(icn.size(), kIcnHeaderSize + 1406);
  EXPECT_EQ(icn[0], 50);
  EXPECT_EQ(icn[2], 49);
  // The low byte is at 43; the shift binds tighter than the |, so no parentheses are needed.
  EXPECT_EQ(icn[43] | icn[44] << 8, 1406);
  EXPECT_EQ(icn[47], 50);  // the block's own x2 - x1 and y2 - y1
  EXPECT_EQ(icn[49], 49);
}

// The scripts end the save at each place it can stop: an empty name accepted, Escape and the right
// button at the name, then the same two at the description. The last two have an accepted name, so
// they show that no file is created before the description is accepted too.
TEST_F(IconFiles, NothingIsWrittenWithoutANameOrDescription) {
  for (const char* script :
       {"key s\nkey enter\n", "key s\ntype abc\nkey esc\n",
        "key s\ntype abc\nclick 300 300 right\n", "key s\ntype abc\nkey enter\nkey esc\n",
        "key s\ntype abc\nkey enter\ntype de\nclick 300 300 right\n"}) {
    EditorRun run(script);
    EXPECT_TRUE(run.ran_out()) << script << run.exhausted().message;
    EXPECT_TRUE(Listing().empty()) << script;
  }
}

TEST_F(IconFiles, TheRememberedNameSurvivesACancel) {
  // Accepted name, cancelled description: remembered. Then a cancelled name
  // prompt: unchanged. The Load prompt starts with it.
  EditorRun run(
      "key s\ntype abc\nkey enter\nkey esc\nkey s\nkey backspace\ntype z\nkey esc\n"
      "key l\nshot load\nkey esc\n");
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  // The second prompt had been edited from "abc" to "abz" when Escape came, so the edit is dropped
  // and the stored name stays.
  EXPECT_EQ(run.document().name(), "abc");
  EXPECT_TRUE(TextAt(run.shot("load"), kVGA, kVGAHi, 1, kPromptY, 15,
                     "File name to load (8 chars only): abc"));
  EXPECT_TRUE(Listing().empty());
}

TEST_F(IconFiles, EnterWithTheRightButtonRemembersTheNameButCancels) {
  // One pass of the prompt sees Enter and the right button alone: the text is
  // stored and the prompt still says cancelled, so nothing is saved yet.
  EditorRun run("key s\ntype ab\n" + std::string(kSettle) + "down right\nkey enter\nup\n" +
                std::string(kSettle) + "key s\nkey enter\nkey enter\n");
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_EQ(run.document().name(), "ab");
  // The second save types nothing and just presses Enter twice. It can write these files only
  // because the cancelled prompt had stored "ab"; an empty name would have ended it.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ab.ICN", "ab.ICS"}));
}

// The names asked for are ab.ICS and ab.ICN, and the files there differ in case. They are matched
// regardless of case and keep their own spelling, so the folder still holds two files, not four.
TEST_F(IconFiles, SaveReplacesAnOldFileAndLeavesNoTemporaryFile) {
  WriteBytes("AB.ICS", {1, 2, 3});
  WriteBytes("ab.icn", {4, 5, 6});
  EditorRun run(Save("ab", "new"));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"AB.ICS", "ab.icn"}));
  EXPECT_EQ(ReadBytes("AB.ICS").size(), kIcsFileSize);
  EXPECT_EQ(ReadBytes("ab.icn").size(), kIcnHeaderSize + 422);
}

TEST_F(IconFiles, OneFileFailingDoesNotStopTheOther) {
  // A directory cannot be replaced by a file, which makes the ICS write fail; it matches "x.ICS"
  // although the case differs.
  std::filesystem::create_directory("X.ICS");
  EditorRun run(Save("x", "d"));
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_EQ(Listing(), (std::vector<std::string>{"X.ICS", "x.ICN"}));
  EXPECT_TRUE(std::filesystem::is_directory("X.ICS"));
  // The ICS file is tried first, so a complete ICN file shows that its failure did not end the
  // save. For a 30 x 25 icon the image is 422 bytes.
  EXPECT_EQ(ReadBytes("x.ICN").size(), kIcnHeaderSize + 422);
}

TEST_F(IconFiles, AFailedSaveNamesTheFileAndWhyThenGoesOnWithTheIconUnchanged) {
  // A directory in the way of each file: both are attempted, then each failure
  // is shown on the prompt line until a key (read: "a" opens no About screen)
  // or the right button (waited out: no cell under it is erased).
  std::filesystem::create_directory("X.ICS");
  std::filesystem::create_directory("X.ICN");
  EditorRun run(std::string(kTwoCells) + kSettle + "shot before\n" + Save("x", "d") +
                "wait 20\nshot ics\nkey a\n" + kSettle +
                "wait 20\nshot icn\nclick 226 100 right\n" + kSettle + "shot after\n");
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_TRUE(
      TextAt(run.shot("ics"), kVGA, kVGAHi, 1, kPromptY, 15, "Cannot write x.ICS: access denied"));
  EXPECT_TRUE(
      TextAt(run.shot("icn"), kVGA, kVGAHi, 1, kPromptY, 15, "Cannot write x.ICN: access denied"));
  // No pixel may differ, so the messages have to restore what the prompt line covered.
  EXPECT_EQ(Differences(run.shot("before"), run.shot("after")), 0) << "the prompt line put back";
  // The dismissing right click was made on this painted cell. Had it gone on to the grid as a
  // stroke, the cell would be 0.
  EXPECT_EQ(run.icon().cell(10, 10), 1);
  EXPECT_EQ(run.icon().cell(1, 1), 4);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"X.ICN", "X.ICS"}));

  // One file failing: only it is named; a save that works says nothing.
  std::filesystem::remove("X.ICN");
  // With only the directory X.ICS left in the way, a single key has to bring the editor back, with
  // no second message behind the first.
  EditorRun one(Save("x", "d") + "wait 20\nshot ics\nkey a\n" + kSettle + "shot after\n");
  ASSERT_TRUE(one.ran_out()) << one.exhausted().message;
  EXPECT_TRUE(
      TextAt(one.shot("ics"), kVGA, kVGAHi, 1, kPromptY, 15, "Cannot write x.ICS: access denied"));
  EXPECT_FALSE(TextAt(one.shot("after"), kVGA, kVGAHi, 1, kPromptY, 15, "Cannot write x.ICN"));
  EXPECT_EQ(ReadBytes("x.ICN").size(), kIcnHeaderSize + 422);
}

TEST_F(IconFiles, EachFailedFileIsShownUntilOneKeyOrTheRightButton) {
  // Nothing between the end of one file's message and the next: the shot
  // right after the first key already shows the second file's.
  std::filesystem::create_directory("X.ICS");
  std::filesystem::create_directory("X.ICN");
  struct Case {
    const char* what;
    const char* dismiss;
  };
  for (const Case& c :
       {Case{"a key", "key a\n"}, Case{"the right button", "click 226 100 right\n"}}) {
    // There is no wait between a dismissal and the next shot, so the second message has to be up
    // at once. The directories serve both rounds, since a failed save leaves them in place.
    EditorRun run(std::string(kSettle) + "shot before\n" + Save("x", "d") + "shot ics\n" +
                  c.dismiss + "shot icn\n" + c.dismiss + "shot after\n");
    ASSERT_TRUE(run.ran_out()) << c.what << ": " << run.exhausted().message;
    EXPECT_TRUE(
        TextAt(run.shot("ics"), kVGA, kVGAHi, 1, kPromptY, 15, "Cannot write x.ICS: access denied"))
        << c.what;
    EXPECT_TRUE(
        TextAt(run.shot("icn"), kVGA, kVGAHi, 1, kPromptY, 15, "Cannot write x.ICN: access denied"))
        << c.what;
    EXPECT_EQ(Differences(run.shot("before"), run.shot("after")), 0) << c.what;
  }
}

TEST(NameStaysInFolder, OnlyANameWithoutASeparatorBeforeOrAfterItsDotsGo) {
  // Only the slash counts as a separator, so "a\b" passes as an ordinary name. ".." passes too:
  // with its dots removed nothing but the extension is left, which names a file in this folder.
  for (const char* name : {"disk", "..x..", "a b", "a\\b", "..", "A.B"})
    EXPECT_TRUE(NameStaysInFolder(name)) << name;
  // Removing the dots does not remove the slash: "./x" turns into "/x.ICS", a path from the root.
  for (const char* name : {"../x", "../../ab", "a/b", "/", "./x", "x/"})
    EXPECT_FALSE(NameStaysInFolder(name)) << name;
}

TEST_F(IconFiles, ASaveNameThatLeavesTheFolderIsRefusedAndNothingIsWritten) {
  // In dir_/work, "../x" would write dir_/x.ICS.
  std::filesystem::create_directories("work/sub");
  // Working one level down gives "../x" a parent folder inside the temporary one, where a stray
  // file can be looked for.
  std::filesystem::current_path("work");
  // Each name fits the limit of 8 characters, "../../ab" exactly, so it reaches the check uncut.
  // The four backspaces in the script take away the remembered "kept" before the name is typed.
  for (const char* name : {"../x", "sub/x", "../../ab", "./.x"}) {
    EditorRun run(Save("kept", "d") + kSettle + "wait 5\nshot before\n" + "key s\n" +
                  "key backspace\nkey backspace\nkey backspace\nkey backspace\n" + "type " + name +
                  "\nkey enter\nshot refused\nkey a\nshot after\n");
    ASSERT_TRUE(run.ran_out()) << name << ": " << run.exhausted().message;
    EXPECT_TRUE(TextAt(run.shot("refused"), kVGA, kVGAHi, 1, kPromptY, 15,
                       "Cannot save " + std::string(name) + ": names a file outside this folder"))
        << name;
    EXPECT_EQ(Differences(run.shot("before"), run.shot("after")), 0) << name;
    // The prompt has already stored the refused name by the time it is checked, so SaveIcon must
    // put the earlier one back; the title has to agree with it.
    EXPECT_EQ(run.document().name(), "kept") << "the name before stays";
    EXPECT_EQ(run.display().title(), "PIXELLARY - KEPT");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"kept.ICN", "kept.ICS", "sub"})) << name;
    EXPECT_TRUE(std::filesystem::is_empty("sub")) << name;
    // Lists the parent folder in a lambda called on the spot. It may hold nothing but "work"; an
    // x.ICS there would mean that "../x" had been followed.
    EXPECT_EQ(std::vector<std::string>(1, "work"), [] {
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(".."))
        names.push_back(e.path().filename().string());
      return names;
    }()) << name;
  }
}

TEST_F(IconFiles, LoadReplacesSizeAndAllCells) {
  CellArray cells{};
  cells[CellIndex(1, 1)] = 2;
  cells[CellIndex(10, 12)] = 5;
  cells[CellIndex(11, 1)] = 7;  // outside 10 x 12: kept, not shown
  cells[CellIndex(50, 50)] = 3;
  WriteBytes("LD.ICS", IcsBytes(10, 12, "Loaded", cells));
  // Ratio 3 and colour 4 are chosen before the load, to show that neither is taken from the file
  // or reset by it. The typed "ld" finds LD.ICS.
  EditorRun run("key 3\nshot settle\nclick 582 83\nkey l\ntype ld\nkey enter\nkey +\n");
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_EQ(run.document().record().description.text(), "Loaded");
  EXPECT_EQ(run.document().size_ratio(), 3);
  EXPECT_EQ(run.document().drawing_colour(), 4);
  // "+" at ratio 3 after the load: 13 x 15, so cell (11, 1) comes into view.
  EXPECT_EQ(run.icon().width(), 13);
  EXPECT_EQ(run.icon().height(), 15);
  // The whole array has to match, including cell (50, 50), which stays hidden even at 13 x 15.
  EXPECT_EQ(run.icon().cells(), cells);
  // Preview pixels of the cells (1, 1), (10, 12) and (11, 1), by (24 + c, 12 + r); the last was
  // hidden until the icon grew.
  EXPECT_EQ(run.At(25, 13), 2);
  EXPECT_EQ(run.At(34, 24), 5);
  EXPECT_EQ(run.At(35, 13), 7);
  EXPECT_TRUE(TextAt(run.screen(), kVGA, kVGAHi, 54, 70, 15, "13 x 15"));
}

TEST_F(IconFiles, LoadOfABadFileChangesNothing) {
  CellArray cells{};
  cells[CellIndex(2, 2)] = 9;
  // A valid file apart from its name. The bad files are made from it with one thing wrong each,
  // and its cell (2, 2) would give away even a partial load.
  const auto good = IcsBytes(10, 10, "bad", cells);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Returns a copy of the good file with a few bytes overwritten, so the cases do not affect each
  // other. Offset 0 is the width and offset 2 the height, each with the low byte first.
  auto with = [&](size_t offset, std::vector<uint8_t> value) {
    auto bytes = good;
    std::copy(value.begin(), value.end(), bytes.begin() + static_cast<long>(offset));
    return bytes;
  };
  // The bad sizes include 1 and 51, just outside 2 to 50, and FE FF, which is -2 as a signed
  // 16-bit number. The short file lacks a single byte of its 2530.
  const Case cases[] = {
      {"missing", {}},
      {"short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
      {"width 1", with(0, {1, 0})},
      {"width 51", with(0, {51, 0})},
      {"width -2", with(0, {0xFE, 0xFF})},
      {"height 0", with(2, {0, 0})},
      {"height 51", with(2, {51, 0})},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("BAD.ICS");
    // The label is made a std::string so that the text is compared and not the address of the
    // literal.
    if (std::string(c.what) != "missing") WriteBytes("BAD.ICS", c.bytes);
    EditorRun run("click 226 100\nshot before\nkey l\ntype bad\nkey enter\nshot after\n");
    ASSERT_TRUE(run.ran_out()) << c.what << ": " << run.exhausted().message;
    EXPECT_EQ(Differences(run.shot("before"), run.shot("after")), 0) << c.what;
    EXPECT_EQ(run.icon().width(), 30) << c.what;
    EXPECT_EQ(run.icon().height(), 25) << c.what;
    // The cell painted before the load must survive, and the file's own cell (2, 2) must not
    // appear.
    EXPECT_EQ(run.icon().cell(10, 10), 1) << c.what;
    EXPECT_EQ(run.icon().cell(2, 2), 0) << c.what;
  }
}

TEST_F(IconFiles, SaveNewLoadRoundTripKeepsHiddenCells) {
  // Cell (30, 25) painted, the grid shrunk to 29 x 24 (it is hidden), saved,
  // cleared with New, loaded, grown back: the cell is there again.
  EditorRun run("click 450 250\nkey -\n" + Save("rt", "trip") +
                "key n\ntype y\nkey enter\nkey l\nkey enter\nkey +\n");
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  // The file stores the reduced width, yet the cell array after the 30 header bytes is complete,
  // so column 30 is still in it.
  EXPECT_EQ(ReadBytes("rt.ICS")[0], 29);
  EXPECT_EQ(ReadBytes("rt.ICS")[30 + CellIndex(30, 25)], 1);
  EXPECT_EQ(run.icon().width(), 30);
  // New had set this cell to 0 and the size was 29 x 24 when loaded, so the 1 can come only from
  // the hidden part of the file. The load prompt started with "rt", which is why Enter alone was
  // enough.
  EXPECT_EQ(run.icon().cell(30, 25), 1);
  EXPECT_EQ(run.At(54, 37), 1);
}

// A link of another user in a shared folder at the name Save writes: named
// on the prompt line as a failed Save is, the link and its file untouched.
TEST_F(IconFiles, SaveOverAnotherUsersLinkInASharedFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  WriteBytes("victim", {1, 2, 3});
  // An absolute path, because the current directory changes below and the link has to go on
  // pointing at this file.
  const std::string victim = (dir_ / "victim").string();
  std::filesystem::create_directory("shared");
  // Folder, link and the saving process get three different owners. The mode 01777 set next makes
  // the folder writable for everyone with the sticky bit, as a shared temporary folder is.
  ASSERT_EQ(::chown("shared", 65532, 65532), 0);
  ::chmod("shared", 01777);
  std::filesystem::current_path("shared");
  std::filesystem::create_symlink(victim, "X.ICS");
  // lchown changes the owner of the link itself; chown would follow it and change the victim file.
  ASSERT_EQ(::lchown("X.ICS", 65533, 65533), 0);
  EditorRun run(Save("x", "d") + "wait 20\nshot ics\n");
  ASSERT_TRUE(run.ran_out()) << run.exhausted().message;
  EXPECT_TRUE(TextAt(run.shot("ics"), kVGA, kVGAHi, 1, kPromptY, 15,
                     "Cannot write x.ICS: a link owned by another user in a shared folder"));
  // Neither way of writing may have happened: the name is still a link to the same target, so it
  // was not replaced, and the target has its old bytes, so nothing was written through it.
  EXPECT_EQ(std::filesystem::read_symlink("X.ICS").string(), victim);
  EXPECT_EQ(ReadBytes(victim), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadBytes("x.ICN").size(), kIcnHeaderSize + 422) << "the other file is written";
}

}  // namespace
}  // namespace px
