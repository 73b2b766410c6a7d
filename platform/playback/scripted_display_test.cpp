/*
 * Runs small scripts against a real Machine and checks what a program polling it would see, poll
 * by poll. Most tests go through Rig, which hands the display to the machine, keeps a raw pointer
 * for reading the log and counters, and collects shots in memory. Each poll made with Poll or
 * GetMouse gives the script a chance to move on, so the number and kind of polls in a test are
 * part of what it checks. The tests of refused, failed and real shot files build a Machine
 * directly, with their own writer or the default one. RunTinyProgram loops like a program until
 * ScriptExhausted ends it, so that whole runs can be compared.
 */
#include "platform/playback/scripted_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codecs/png_writer.h"
#include "platform/pc/machine.h"

namespace px {
namespace {

// Colours are 0xRRGGBB and the position is the pixel value, so entry 12 is 0xFF5555. The PNG test
// at the end compares the palette in the file with this table, entry by entry.
constexpr std::array<uint32_t, 16> kEga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A parse error is recorded with EXPECT, which does not stop the test: the script is still
// returned and the test runs on with it, so look at the first failure reported.
Script Parse(std::string_view text) {
  ScriptParse parsed = ParseScript(text);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  return parsed.script;
}

// A machine on a scripted display, with shots kept in memory.
struct Rig {
  // The writer captures this, so a Rig has to stay where it was built; copying or moving it would
  // leave the lambda pointing at the old object. Tests that depend on when a run ends pass a small
  // grace to keep the poll counts short.
  explicit Rig(std::string_view text, int grace = 1000) {
    ScriptOptions options;
    options.grace_polls = grace;
    options.write_shot = [this](const std::string& file, const Screen& screen) {
      // The pixels are copied into the Shot, so later painting by the test does not change what
      // the shot recorded.
      shots.push_back({file, screen.pixels()});
      return DosResult::Done();
    };
    auto owned = std::make_unique<ScriptedDisplay>(Parse(text), options);
    // Taken before the move below empties owned. The machine owns the display from then on, so
    // this pointer is good only as long as the machine is.
    display = owned.get();
    machine = std::make_unique<Machine>(Adapter::kVga, std::move(owned), Console(out));
    machine->screen().SetGraphicsMode(64, 48, kEga);
    // The largest coordinates for a 64 by 48 screen. The pointer starts in the middle, which is
    // why a test below expects x to be 32 before any move.
    machine->pointer().Reset(63, 47);
  }

  // GetMouse as the mouse layer does it.
  struct Mouse {
    int x, y, buttons;
    bool operator==(const Mouse&) const = default;
  };
  // The poll comes first so that an action applied by it can be seen in the same call; Advance
  // then brings forward the next change the program should see. Swapping the two would show each
  // action one call late.
  Mouse GetMouse() const {
    machine->Poll(PollKind::kMouse);
    machine->pointer().Advance();
    return {machine->pointer().x(), machine->pointer().y(), machine->pointer().buttons()};
  }

  struct Shot {
    std::string file;
    std::vector<uint8_t> pixels;
  };
  std::ostringstream out;
  ScriptedDisplay* display = nullptr;
  std::unique_ptr<Machine> machine;
  std::vector<Shot> shots;
};

// Each click takes three polls: move, press, release. Buttons are bits, left 1 and right 2, so
// both is 3. The script makes 3 + 3 + 2 = 8 changes, and the ninth read shows that the state then
// stays put.
TEST(ScriptedDisplay, APressIsSeenByAGetMouseBeforeItsRelease) {
  Rig rig("click 10 20\nclick 30 40 right\ndown both\nup");
  std::vector<Rig::Mouse> seen;
  for (int i = 0; i < 9; ++i) seen.push_back(rig.GetMouse());
  const std::vector<Rig::Mouse> expect = {
      {10, 20, 0}, {10, 20, 1}, {10, 20, 0}, {30, 40, 0}, {30, 40, 2},
      {30, 40, 0}, {30, 40, 3}, {30, 40, 0}, {30, 40, 0},
  };
  EXPECT_EQ(seen, expect);
  EXPECT_TRUE(rig.display->finished());
}

TEST(ScriptedDisplay, ATapArrivesInOnePollAndIsSeenAChangeAPoll) {
  Rig rig("tap 5 6\nwait 2\ndown right\ntap 10 20\ntap 30 40 left\nup");
  std::vector<Rig::Mouse> seen;
  for (int i = 0; i < 12; ++i) seen.push_back(rig.GetMouse());
  // Each tap arrives whole at one poll; the program sees its press, then its
  // release. With the right button held a tap's move is a poll of its own, as
  // every move made with a button held is.
  const std::vector<Rig::Mouse> expect = {
      {5, 6, 1},   {5, 6, 0},   {5, 6, 0},   {5, 6, 2},   {10, 20, 2}, {10, 20, 3},
      {10, 20, 2}, {30, 40, 2}, {30, 40, 3}, {30, 40, 2}, {30, 40, 0}, {30, 40, 0},
  };
  EXPECT_EQ(seen, expect);
  // The log counts when an action was applied, not when the program saw it. The second tap goes in
  // at poll 6 while the first is still being handed out, and the final up goes in at poll 7 but
  // shows only at the eleventh read. The wait of 2 covers polls 2 and 3 and is logged at the last
  // of them.
  const std::vector<ScriptedDisplay::Applied> log = {
      {1, 1, ScriptStep::kTap}, {3, 2, ScriptStep::kWait}, {4, 3, ScriptStep::kDown},
      {5, 4, ScriptStep::kTap}, {6, 5, ScriptStep::kTap},  {7, 6, ScriptStep::kUp}};
  EXPECT_EQ(rig.display->log(), log);
}

TEST(ScriptedDisplay, PointerActionsWaitForAMousePollAndKeysTakeAnyPoll) {
  Rig rig("move 5 6\nkey x\nkey enter");
  rig.machine->Poll(PollKind::kKey);  // not for the pointer: the move waits
  EXPECT_EQ(rig.machine->pointer().x(), 32);
  EXPECT_EQ(rig.GetMouse(), (Rig::Mouse{5, 6, 0}));
  EXPECT_TRUE(rig.machine->keys().empty());  // one action a poll
  rig.machine->Poll(PollKind::kOther);
  EXPECT_EQ(rig.machine->keys().size(), 1u);
  rig.GetMouse();
  // Both keys are already in the buffer, so these reads add no polls: the totals below stay at
  // four polls, two for the mouse, one for a key and one of the other kind.
  EXPECT_EQ(rig.machine->ReadKey(), 'x');
  EXPECT_EQ(rig.machine->ReadKey(), 13);
  const std::vector<ScriptedDisplay::Applied> log = {
      {2, 1, ScriptStep::kMove}, {3, 2, ScriptStep::kKey}, {4, 3, ScriptStep::kKey}};
  EXPECT_EQ(rig.display->log(), log);
  EXPECT_EQ(rig.display->polls(), 4);
  EXPECT_EQ(rig.display->mouse_polls(), 2);
  EXPECT_EQ(rig.display->key_polls(), 1);
}

// Window keys and the close request take any poll, one a poll, and never
// reach the key buffer; a close request is taken once.
TEST(ScriptedDisplay, WindowKeysAndTheCloseRequestBypassTheKeyboard) {
  Rig rig("key alt+enter\nclose\nkey f11\nkey a");
  rig.machine->Poll(PollKind::kOther);
  EXPECT_TRUE(rig.display->fullscreen());
  EXPECT_FALSE(rig.machine->TakeCloseRequest());
  rig.machine->Poll(PollKind::kKey);
  EXPECT_TRUE(rig.machine->TakeCloseRequest());
  EXPECT_FALSE(rig.machine->TakeCloseRequest());
  EXPECT_TRUE(rig.machine->keys().empty());
  rig.machine->Poll(PollKind::kMouse);
  EXPECT_FALSE(rig.display->fullscreen());
  EXPECT_TRUE(rig.machine->keys().empty());
  // The buffer was empty just above and three of the four actions are done, so it is the polling
  // inside ReadKey that brings in the last key.
  EXPECT_EQ(rig.machine->ReadKey(), 'a');
  EXPECT_FALSE(rig.machine->TakeCloseRequest());

  EXPECT_EQ(rig.display->title(), "");
  rig.machine->display().SetTitle("PIXELLARY - CAT *");
  EXPECT_EQ(rig.display->title(), "PIXELLARY - CAT *");
}

TEST(ScriptedDisplay, TypedKeysNeverOverflowTheBuffer) {
  Rig rig("type abcdefghijklmnopqrstuvwxyz");
  // Forty polls are more than the 26 keys need, so the buffer fills and the rest are held back.
  // They are also far fewer than the grace of 1000, so the blocked script does not end the run.
  for (int i = 0; i < 40; ++i) rig.machine->Poll(PollKind::kOther);
  EXPECT_EQ(rig.machine->keys().size(), KeyQueue::kCapacity);
  std::string typed;
  // Both conditions are needed: the script can be finished with keys still unread, and the buffer
  // can be empty for a moment with keys still to come. Each read makes room for a further key.
  while (!rig.display->finished() || !rig.machine->keys().empty()) {
    typed += static_cast<char>(rig.machine->ReadKey());
  }
  EXPECT_EQ(typed, "abcdefghijklmnopqrstuvwxyz");
}

TEST(ScriptedDisplay, WaitLetsExactlyNPollsPass) {
  // Key a goes in at poll 1, the wait takes polls 2 to 4, and b follows at poll 5. A wait of 0
  // uses up no poll, so c arrives at poll 6.
  Rig rig("key a\nwait 3\nkey b\nwait 0\nkey c");
  std::vector<size_t> sizes;
  for (int i = 0; i < 7; ++i) {
    rig.machine->Poll(PollKind::kOther);
    sizes.push_back(rig.machine->keys().size());
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 1, 1, 1, 2, 3, 3}));
}

TEST(ScriptedDisplay, AShotWaitsUntilTheProgramHasReadWhatWasTyped) {
  Rig rig("key h\nshot a.png\nkey q\nshot b.png");
  rig.machine->Poll(PollKind::kKey);  // h pushed
  rig.machine->Poll(PollKind::kKey);  // h still waiting: no shot yet
  EXPECT_TRUE(rig.shots.empty());
  EXPECT_EQ(rig.machine->ReadKey(), 'h');
  rig.machine->screen().Set(1, 1, 9);   // the program reacts
  rig.machine->Poll(PollKind::kMouse);  // shot a, then q at the same poll
  ASSERT_EQ(rig.shots.size(), 1u);
  EXPECT_EQ(rig.shots[0].file, "a.png");
  // Pixels are stored row by row, so (1, 1) on a screen 64 wide is at index 65. The 9 was set
  // after the key was read, which shows the shot did not come earlier.
  EXPECT_EQ(rig.shots[0].pixels[1 * 64 + 1], 9);
  EXPECT_EQ(rig.machine->keys().size(), 1u);
  EXPECT_EQ(rig.display->shots(), (std::vector<std::string>{"a.png"}));
}

TEST(ScriptedDisplay, AShotIsTakenAfterTheGraceWhenTheKeysAreNeverRead) {
  Rig rig("key h\nshot a.png", /*grace=*/10);
  // Poll 1 pushes the key and polls 2 to 11 are the ten of the grace, all without a shot. The
  // twelfth poll, after the loop, takes it with the key still unread.
  for (int i = 0; i < 11; ++i) rig.machine->Poll(PollKind::kMouse);
  EXPECT_TRUE(rig.shots.empty());
  rig.machine->Poll(PollKind::kMouse);
  EXPECT_EQ(rig.shots.size(), 1u);
}

TEST(ScriptedDisplay, EndsTheRunOnceTheScriptHasRunOut) {
  Rig rig("key a", /*grace=*/50);
  rig.machine->Poll(PollKind::kKey);
  rig.machine->ReadKey();
  int polls = 0;
  try {
    // The poll that throws is not counted, as the increment is skipped. A value of 50 therefore
    // means that fifty polls returned and the next one ended the run.
    for (; polls < 1000; ++polls) rig.machine->Poll(PollKind::kMouse);
    FAIL() << "still polling";
  } catch (const ScriptExhausted& end) {
    EXPECT_TRUE(end.completed);
    EXPECT_EQ(polls, 50);
  }
}

TEST(ScriptedDisplay, AButtonChangeStillToBeSeenKeepsTheRunGoing) {
  Rig rig("down left", /*grace=*/3);
  rig.GetMouse();
  rig.machine->pointer().HostButtons(0);  // a change the program has not seen
  // Ten polls are over three times the grace, yet none may throw while the release is unseen. They
  // call Poll directly, without the Advance that GetMouse adds, so the change stays pending until
  // the next line.
  for (int i = 0; i < 10; ++i) rig.machine->Poll(PollKind::kKey);
  EXPECT_EQ(rig.GetMouse().buttons, 0);
  // Seen now, and nothing more to come: the grace runs out.
  rig.machine->Poll(PollKind::kKey);
  rig.machine->Poll(PollKind::kKey);
  EXPECT_THROW(rig.machine->Poll(PollKind::kKey), ScriptExhausted);
}

// Each case polls with a kind that leaves its action stuck: key polls do not take a click, and
// mouse polls alone leave sixteen typed keys unread, more than the buffer holds. The message has
// to quote the whole script line, even when only one key of it was blocked.
TEST(ScriptedDisplay, AnActionThatCannotApplyEndsTheRunNamingIt) {
  struct Case {
    std::string script;
    PollKind kind;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"wait 1\nclick 5 5", PollKind::kKey,
       "line 2 (click 5 5) could not be applied: the program did not read the mouse for 20 polls"},
      {"type abcdefghijklmnop", PollKind::kMouse,
       "line 1 (type abcdefghijklmnop) could not be applied: the key buffer stayed full for 20 "
       "polls"},
  };
  for (const Case& c : cases) {
    Rig rig(c.script, /*grace=*/20);
    try {
      // A hundred polls leave room for the actions that do apply, plus the grace of 20. Reaching
      // the end of the loop means the run was not stopped.
      for (int i = 0; i < 100; ++i) rig.machine->Poll(c.kind);
      FAIL() << "still polling";
    } catch (const ScriptExhausted& end) {
      EXPECT_FALSE(end.completed);
      EXPECT_EQ(end.message, c.message);
    }
  }
}

TEST(ScriptedDisplay, AShotThatCannotBeWrittenEndsTheRun) {
  ScriptOptions options;
  options.write_shot = [](const std::string& file, const Screen&) {
    // Of this result only the error number, 5, reaches the message; the line and the file name in
    // it come from the script.
    return DosResult::Fail(kDosAccessDenied, "write", file);
  };
  std::ostringstream out;
  Machine machine(Adapter::kVga,
                  std::make_unique<ScriptedDisplay>(Parse("wait 1\nshot x.png"), options),
                  Console(out));
  machine.screen().SetGraphicsMode(8, 8, kEga);
  machine.Poll(PollKind::kOther);
  try {
    machine.Poll(PollKind::kOther);
    FAIL() << "no error";
  } catch (const ScriptExhausted& end) {
    EXPECT_FALSE(end.completed);
    EXPECT_EQ(end.line, 2);
    EXPECT_EQ(end.message, "line 2 (shot x.png): cannot write x.png (DOS error 5)");
  }
  // No graphics mode is set here and no writer is given, so the default one is used. A screen that
  // is not in graphics mode has no PNG encoding, and the shot fails even though its name is
  // acceptable.
  Machine text(Adapter::kVga, std::make_unique<ScriptedDisplay>(Parse("shot x.png")), Console(out));
  EXPECT_THROW(text.Poll(PollKind::kOther), ScriptExhausted);
}

TEST(ScriptedDisplay, AShotNeverWritesOverAFileThatIsNotAPng) {
  std::ostringstream out;
  // A real file with known contents, so that the test can show both that the shot was refused and
  // that the old bytes are still there.
  const std::string icon = ::testing::TempDir() + "px_shot_refused.ics";
  std::FILE* file = std::fopen(icon.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("ICON", file);
  std::fclose(file);
  Machine refused(Adapter::kVga, std::make_unique<ScriptedDisplay>(Parse("shot " + icon)),
                  Console(out));
  refused.screen().SetGraphicsMode(8, 8, kEga);
  try {
    refused.Poll(PollKind::kOther);
    FAIL() << "no error";
  } catch (const ScriptExhausted& end) {
    EXPECT_EQ(end.message, "line 1 (shot " + icon +
                               "): a shot is written only to a file whose name ends in .png");
  }
  file = std::fopen(icon.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Zero-filled and longer than the four bytes expected, so what is read ends in a null for the
  // string comparison, and a file that had grown would show up in the count.
  char kept[8] = {};
  EXPECT_EQ(std::fread(kept, 1, sizeof kept, file), 4u);
  std::fclose(file);
  std::remove(icon.c_str());
  EXPECT_STREQ(kept, "ICON");
}

TEST(ScriptedDisplay, NomouseMeansNoDriver) {
  // nomouse is a property of the whole script and not a step in it, so has_mouse answers at once,
  // before any poll and without a machine.
  EXPECT_FALSE(ScriptedDisplay(Parse("nomouse")).has_mouse());
  EXPECT_TRUE(ScriptedDisplay(Parse("")).has_mouse());
  EXPECT_TRUE(ScriptedDisplay(Parse("nomouse")).has_keyboard());
}

// A tiny program: reads keys, paints with the left button, and records what
// it saw, until the script ends it.
struct RunRecord {
  std::vector<std::string> events;
  std::vector<uint8_t> screen;
  std::vector<ScriptedDisplay::Applied> log;
  std::vector<std::vector<uint8_t>> shots;
  int polls = 0;
};

// The loop has no exit of its own; the exception from a poll ends it. The rig lives outside the
// try block, so the screen, log and shots can still be collected afterwards.
RunRecord RunTinyProgram(std::string_view script) {
  Rig rig(script, /*grace=*/100);
  RunRecord record;
  // No real state has buttons at -1, so the first read always counts as a change and is recorded.
  Rig::Mouse last{-1, -1, -1};
  try {
    while (true) {
      if (rig.machine->KeyPressed()) {
        const int c = rig.machine->ReadKey();
        record.events.push_back("key " + std::to_string(c));
        // Leaves a mark that shot a.png must contain, which ties the moment of the shot to the key
        // having been read.
        if (c == 'c') rig.machine->screen().Set(0, 0, 14);
      }
      const Rig::Mouse now = rig.GetMouse();
      if (!(now == last)) {
        record.events.push_back("mouse " + std::to_string(now.x) + "," + std::to_string(now.y) +
                                " " + std::to_string(now.buttons));
        last = now;
      }
      // Paints for the left button alone; a right click, value 2, or both buttons, value 3, leaves
      // the screen as it is.
      if (now.buttons == 1) rig.machine->screen().Set(now.x, now.y, 15);
    }
  } catch (const ScriptExhausted& end) {
    EXPECT_TRUE(end.completed) << end.message;
  }
  record.screen = rig.machine->screen().pixels();
  record.log = rig.display->log();
  for (const Rig::Shot& shot : rig.shots) record.shots.push_back(shot.pixels);
  record.polls = rig.display->polls();
  return record;
}

TEST(ScriptedDisplay, TheSameScriptGivesTheSamePollsAndEffects) {
  const std::string script =
      "move 3 3\ndown left\nmove 4 3\nmove 5 4\nup\nkey c\nshot a.png\ntype ab\n"
      "wait 5\nclick 9 9 right\nkey left\nshot b.png\n";
  const RunRecord first = RunTinyProgram(script);
  const RunRecord second = RunTinyProgram(script);
  EXPECT_EQ(first.events, second.events);
  EXPECT_EQ(first.screen, second.screen);
  EXPECT_EQ(first.log, second.log);
  EXPECT_EQ(first.shots, second.shots);
  EXPECT_EQ(first.polls, second.polls);

  // And what the program saw is what the script says.
  const std::vector<std::string> expect = {
      "mouse 3,3 0", "mouse 3,3 1", "mouse 4,3 1", "mouse 5,4 1", "mouse 5,4 0", "key 99", "key 97",
      "key 98",      "mouse 9,9 0", "mouse 9,9 2", "mouse 9,9 0", "key 0",       "key 75",
  };
  // Keys are recorded as numbers: 99, 97 and 98 are c, a and b. The left arrow arrives as two
  // reads, a 0 and then 75. Repeated mouse states are dropped, so each mouse entry is a change.
  EXPECT_EQ(first.events, expect);
  // The index is y * 64 + x, so these three are (3, 3), (4, 3) and (5, 4), the points passed while
  // the left button was down.
  EXPECT_EQ(first.screen[3 * 64 + 3], 15);
  EXPECT_EQ(first.screen[3 * 64 + 4], 15);
  EXPECT_EQ(first.screen[4 * 64 + 5], 15);
  ASSERT_EQ(first.shots.size(), 2u);
  EXPECT_EQ(first.shots[0][0], 14);  // taken after the program read 'c'
}

// ---- the shot file ----

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
  // which the size check in the test then catches.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each char goes through uint8_t first, because where char is signed a byte such as 0x89 would
// otherwise widen to a negative number and spill ones into the higher bytes. The bytes 00 00 00 28
// give 40.
uint32_t BigEndian32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

TEST(ScriptedDisplay, AShotIsAnIndexedPngOfTheScreenWithTheModesPalette) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "px_shot_png";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "screen.png";
  std::ostringstream out;
  Machine machine(Adapter::kVga, std::make_unique<ScriptedDisplay>(Parse("shot " + file.string())),
                  Console(out));
  machine.screen().SetGraphicsMode(40, 30, kEga);
  machine.screen().Set(2, 3, 12);
  machine.pointer().Reset(39, 29);
  machine.pointer().Show();  // the pointer is never in a shot
  machine.Poll(PollKind::kOther);

  const std::string png = ReadFile(file);
  // The screen's own encoding, so the pointer is not in it.
  const std::vector<uint8_t> expect = EncodeScreenPng(machine.screen());
  EXPECT_EQ(png, std::string(expect.begin(), expect.end()));
  // The signature is 8 bytes, the IHDR chunk 25 (length 4, type 4, data 13, CRC 4) and an empty
  // IEND 12. The check also keeps the fixed offsets read below inside the string.
  ASSERT_GT(png.size(), 8u + 25 + 12);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
  // IHDR: length 13, then width, height, bit depth 8, colour type 3 (palette).
  EXPECT_EQ(BigEndian32(png, 8), 13u);
  // After the 8-byte signature the length is at 8 and the type at 12, so the data starts at 16:
  // width at 16, height at 20, bit depth at 24 and colour type at 25.
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian32(png, 16), 40u);
  EXPECT_EQ(BigEndian32(png, 20), 30u);
  EXPECT_EQ(png[24], 8);
  EXPECT_EQ(png[25], 3);
  // PLTE holds the mode's colours in order.
  const size_t plte = png.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  // The chunk's length stands in the four bytes before its type, and each colour takes three
  // bytes. The palette may be longer than the 16 colours checked.
  const uint32_t entries = BigEndian32(png, plte - 4) / 3;
  ASSERT_GE(entries, 16u);
  for (uint32_t c = 0; c < 16; ++c) {
    // The data begins four bytes after the start of the type. Colour 1 is thus at plte + 7 to plte
    // + 9, where 00 00 AA gives 0x0000AA.
    const uint32_t rgb = static_cast<uint32_t>(static_cast<uint8_t>(png[plte + 4 + 3 * c])) << 16 |
                         static_cast<uint32_t>(static_cast<uint8_t>(png[plte + 5 + 3 * c])) << 8 |
                         static_cast<uint32_t>(static_cast<uint8_t>(png[plte + 6 + 3 * c]));
    EXPECT_EQ(rgb, kEga[c]) << c;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace px
