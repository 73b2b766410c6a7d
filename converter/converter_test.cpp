/*
 * Runs the converter from command-line patterns to ICN files on disk and checks exit codes,
 * messages, directory contents and screen pixels. IcsBytes builds each source file, Rig joins
 * machine, graphics and text streams for one run, and ReadIcn with ExpectIconImage decodes the
 * result in the adapter's own layout. Patterns resolve against the current directory, so a test
 * writes its files there before it calls Rig::Run. What happens in the middle of a run is seen
 * through Display subclasses and replaced host file calls, which record the screen or make an
 * operation fail.
 */
#include "converter/converter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "converter/test_usage.h"
#include "platform/dos/host_files.h"
#include "screenkit/graph/image_block.h"
#include "tests/support/recording_files.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

// Never a zero, so a cell drawn outside the icon's width and height shows.
uint8_t Pattern(int c, int r) { return static_cast<uint8_t>(1 + (c * 3 + r * 5) % 15); }

// An ICS file, byte by byte.
std::vector<uint8_t> IcsBytes(int width, int height, std::string_view description,
                              const std::function<uint8_t(int, int)>& colour = Pattern) {
  // Bytes that are not set below stay zero, which pads a short description to its 25 characters.
  // The description starts at offset 5 and the cells at 30, so a longer one would run into cells
  // that the loop below then overwrites.
  std::vector<uint8_t> bytes(kIcsFileSize, 0);
  bytes[0] = static_cast<uint8_t>(width);  // int16 LE width
  // The size is not checked here, so that tests can store one the converter has to refuse. A width
  // of -3 becomes the bytes FD FF, which read back as a signed 16-bit number give -3 again.
  bytes[1] = static_cast<uint8_t>(width >> 8);
  bytes[2] = static_cast<uint8_t>(height);  // int16 LE height
  bytes[3] = static_cast<uint8_t>(height >> 8);
  bytes[4] = static_cast<uint8_t>(description.size());  // description: length, 25 characters
  std::copy(description.begin(), description.end(), bytes.begin() + 5);
  for (int c = 1; c <= kGridCells; ++c) {  // 2500 cells, column by column
    for (int r = 1; r <= kGridCells; ++r) bytes[kIcsHeaderSize + CellIndex(c, r)] = colour(c, r);
  }
  return bytes;
}

// A machine with its graphics interface and a console to read back.
struct Rig {
  explicit Rig(Adapter adapter = Adapter::kVga,
               std::unique_ptr<Display> display = std::make_unique<NullDisplay>())
      : machine(adapter, std::move(display), Console(out)), graph(machine) {}

  // Expands the patterns at the moment of the call, so files made later are not in the table. A
  // stop comes back as the exit code too, with its message in out; errors receives the lines on
  // unmatched patterns.
  int Run(const std::vector<std::string>& patterns) {
    return RunConverter(machine, graph, ExpandFileNames(patterns), errors);
  }

  // The order of these members matters: they are constructed in the order declared, the console of
  // machine is built on out, and graph is built on machine.
  std::ostringstream out;
  std::ostringstream errors;
  Machine machine;
  Graph graph;
};

// The ICN file's header, and its image block decoded in the adapter's layout.
struct Icn {
  IcnHeader header;
  std::vector<uint8_t> bytes;
  ImagePixels image;
};

// Reads the whole file and decodes what follows the header with the layout of the mode that
// detection gives for this adapter, so the adapter must be the one the file was made on. An image
// block that does not decode leaves image as it was constructed.
Icn ReadIcn(const std::string& name, Adapter adapter) {
  Icn icn;
  std::ifstream in(name, std::ios::binary);
  icn.bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (icn.bytes.size() < kIcnHeaderSize) {
    // Marks the test as failed but lets it go on, since ASSERT macros cannot be used in a function
    // that returns a value. The early return keeps the header parse from reading past the end of a
    // short file.
    ADD_FAILURE() << name << " holds " << icn.bytes.size() << " bytes";
    return icn;
  }
  icn.header =
      IcnHeader::Parse(std::span<const uint8_t, kIcnHeaderSize>(icn.bytes.data(), kIcnHeaderSize));
  DetectedMode detected = DetectAdapter(adapter);
  const ModeInfo* mode = FindMode(detected.driver, detected.mode);
  auto image = DecodeImageBlock(mode->layout, std::span(icn.bytes).subspan(kIcnHeaderSize));
  if (image) icn.image = *image;
  return icn;
}

// Every pixel of the w x h icon holds its cell; the extra right column and
// bottom row are 0.
void ExpectIconImage(const ImagePixels& image, int width, int height,
                     const std::function<uint8_t(int, int)>& colour = Pattern) {
  // An ASSERT here leaves this helper only, at the first mismatch; the calling test carries on.
  // The sizes come first because at() below relies on them.
  ASSERT_EQ(image.width, width + 1);
  ASSERT_EQ(image.height, height + 1);
  for (int y = 0; y <= height; ++y) {
    for (int x = 0; x <= width; ++x) {
      // Pixels count from 0 and cells from 1, so pixel 0,0 holds cell 1,1. For a 30 x 25 icon,
      // pixel 29,24 holds cell 30,25, while column 30 and row 25 must be 0.
      uint8_t want = (x < width && y < height) ? colour(x + 1, y + 1) : 0;
      ASSERT_EQ(image.at(x, y), want) << "pixel " << x << "," << y;
    }
  }
}

const std::string kUsage(testing::kReglyphUsage);

using ConverterTest = testing::TempDirTest;
using Names = std::vector<std::string>;
using testing::RecordingFiles;

// A.ICS is present so that the patterns fail by what they say and not because the directory is
// empty. Whether a search finds nothing or finds only a directory, the table ends up with no
// entries, and that alone decides for the usage text.
TEST_F(ConverterTest, UsageWhenNothingIsNamedOrMatched) {
  WriteBytes("A.ICS", IcsBytes(2, 2, ""));
  for (const std::vector<std::string>& patterns :
       {std::vector<std::string>{}, {"*.XYZ"}, {"NOPE.ICS", "none/*.ICS"}, {"."}, {""}, {"", ""}}) {
    Rig rig;
    EXPECT_EQ(rig.Run(patterns), 1);
    EXPECT_EQ(rig.out.str(), kUsage);
    EXPECT_EQ(rig.errors.str(), "") << "the usage text alone, as for one argument";
    EXPECT_FALSE(rig.machine.screen().graphics()) << "usage comes before graphics";
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{"A.ICS"});
}

TEST_F(ConverterTest, NamesMatchingNothingBesideOthersAreNamedAndTheOthersConverted) {
  WriteBytes("A.ICS", IcsBytes(2, 2, ""));
  WriteBytes("B.ICS", IcsBytes(3, 3, ""));
  struct Case {
    std::vector<std::string> patterns;
    std::string errors;
    int exit_code;
  };
  // The unmatched pattern stands between, before and after good ones, to show that its position
  // does not stop the others. The last case has none: b.ics finds B.ICS, as the search ignores
  // case.
  const Case cases[] = {
      {{"A.ICS", "MISSING.ICS", "B.ICS"}, "reglyph: MISSING.ICS: no file matches\n", 1},
      {{"", "*.ICS", "none/*.ICS"},
       "reglyph: \"\": no file matches\nreglyph: none/*.ICS: no such directory\n",
       1},
      {{"A.ICS", "b.ics"}, "", 0},
  };
  for (const Case& c : cases) {
    Rig rig;
    EXPECT_EQ(rig.Run(c.patterns), c.exit_code) << c.errors;
    EXPECT_EQ(rig.errors.str(), c.errors);
    EXPECT_EQ(rig.out.str(), "") << "no usage text while something matched";
    EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ICN", "A.ICS", "B.ICN", "B.ICS"}));
    // Without this the next case would find the ICN files already there, and the listing would
    // pass even if it converted nothing.
    std::filesystem::remove("A.ICN");
    std::filesystem::remove("B.ICN");
  }
}

TEST_F(ConverterTest, ShellExpandedNamesOfEntriesThatAreNotFilesAreSkipped) {
  // What an unquoted *.ICS becomes in a directory holding a subdirectory and a
  // pipe of that form: each a name of its own, skipped as the pattern skips it.
  WriteBytes("A.ICS", IcsBytes(2, 2, ""));
  WriteBytes("C.ICS", IcsBytes(2, 2, ""));
  std::filesystem::create_directory("B.ICS");
  // Opening a pipe to read blocks until something writes to it, so a converter that did not skip
  // P.ICS would hang here. The exit code stays 0 because the search did find these names; they are
  // left out of the entries but do not count as unmatched.
  ASSERT_EQ(::mkfifo("P.ICS", 0644), 0);
  for (const std::vector<std::string>& patterns :
       {std::vector<std::string>{"A.ICS", "B.ICS", "C.ICS", "P.ICS"}, {"*.ICS"}}) {
    Rig rig;
    EXPECT_EQ(rig.Run(patterns), 0) << rig.out.str();
    EXPECT_EQ(rig.out.str(), "");
    EXPECT_EQ(Listing(),
              (std::vector<std::string>{"A.ICN", "A.ICS", "B.ICS", "C.ICN", "C.ICS", "P.ICS"}));
    std::filesystem::remove("A.ICN");
    std::filesystem::remove("C.ICN");
  }
}

TEST_F(ConverterTest, WritesTheIcnFileOfAnIcsFile) {
  WriteBytes("icon1.ics", IcsBytes(30, 25, "Small disk"));
  Rig rig;
  // The pattern's case differs from the file's on purpose. The output name is formed from the name
  // found on disk, giving icon1.ICN, while the name stored in the header is in capitals.
  ASSERT_EQ(rig.Run({"ICON1.ICS"}), 0);
  EXPECT_EQ(rig.out.str(), "");
  // Named as formed from the entry, in the current directory.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"icon1.ICN", "icon1.ics"}));

  Icn icn = ReadIcn("icon1.ICN", Adapter::kVga);
  EXPECT_EQ(icn.header.width, 30);
  EXPECT_EQ(icn.header.height, 25);
  EXPECT_EQ(icn.header.name.text(), "ICON1.ICN");
  EXPECT_EQ(icn.header.description.text(), "Small disk");
  // A row of 31 one-bit pixels takes 4 bytes in each plane, so 4 planes x 4 bytes x 26 rows make
  // 416, and the 6 bytes of the block that are not pixels bring it to 422.
  EXPECT_EQ(icn.header.image_size, 6u + 4 * 4 * 26) << "31 x 26 pixels in four planes";
  EXPECT_EQ(icn.bytes.size(), kIcnHeaderSize + icn.header.image_size);
  ExpectIconImage(icn.image, 30, 25);
}

TEST_F(ConverterTest, ReplacesAnExistingIcnFileWhateverTheCaseOfItsName) {
  WriteBytes("A.ICS", IcsBytes(2, 2, "new"));
  WriteBytes("a.icn", {1, 2, 3});
  Rig rig;
  ASSERT_EQ(rig.Run({"A.ICS"}), 0);
  // One ICN file in the listing shows that the old one was replaced under the name it had, and
  // that no A.ICN was put beside it.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ICS", "a.icn"}));
  EXPECT_EQ(ReadIcn("a.icn", Adapter::kVga).header.description.text(), "new");
}

TEST_F(ConverterTest, EveryAdapterGivesItsOwnImageAndTheSameHeader) {
  // Colours 0 and 1 are used because several of these modes keep a single bit a pixel: their
  // 110-byte image is 6 + 4 x 26. The colours of Pattern go up to 15 and would not survive there.
  const auto two_colours = [](int c, int r) { return static_cast<uint8_t>((c + r) % 2); };
  WriteBytes("A.ICS", IcsBytes(30, 25, "Two colours", two_colours));
  struct Case {
    Adapter adapter;
    uint32_t image_size;  // 31 x 26 pixels
  };
  const Case cases[] = {
      {Adapter::kVga, 6 + 4 * 4 * 26},   {Adapter::kEga, 6 + 4 * 4 * 26},
      {Adapter::kEga64, 6 + 4 * 2 * 26}, {Adapter::kCga, 6 + 4 * 26},
      {Adapter::kMcga, 6 + 4 * 26},      {Adapter::kEgaMono, 6 + 4 * 26},
      {Adapter::kHerc, 6 + 4 * 26},      {Adapter::kAtt400, 6 + 4 * 26},
      {Adapter::kPc3270, 6 + 4 * 26},
  };
  std::vector<uint8_t> vga_head;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(AdapterName(c.adapter)));
    Rig rig(c.adapter);
    ASSERT_EQ(rig.Run({"A.ICS"}), 0) << rig.out.str();
    Icn icn = ReadIcn("A.ICN", c.adapter);
    EXPECT_EQ(icn.header.image_size, c.image_size);
    EXPECT_EQ(icn.bytes.size(), kIcnHeaderSize + c.image_size);
    ExpectIconImage(icn.image, 30, 25, two_colours);
    // Only the image size (offsets 43 to 46) and the image block differ.
    std::vector<uint8_t> head(icn.bytes.begin(), icn.bytes.begin() + 43);
    // The first case, VGA, supplies the header that the later adapters are compared with, so its
    // own comparison cannot fail.
    if (vga_head.empty()) vga_head = head;
    EXPECT_EQ(head, vga_head);
  }
}

// A keyboard whose key comes at the third poll for one. The screen is taken
// at the first, as the user sees it while the converter waits.
class KeyAfterWaitDisplay final : public Display {
 public:
  bool has_mouse() const override { return false; }
  bool has_keyboard() const override { return true; }
  void Poll(PollKind kind, Machine& machine) override {
    if (kind != PollKind::kKey) return;
    // Assigning to shot copies the screen, which has to happen now: the run goes on after the key
    // comes and the machine's screen changes with it. Polls of other kinds are not counted.
    if (++key_polls == 1) shot = machine.screen();
    if (key_polls == 3) machine.keys().Push(BiosKey{'x', 0x2D});
  }
  int key_polls = 0;
  Screen shot;
};

TEST_F(ConverterTest, ScreenAtTheEndShowsOnlyTheLastProgressLineAndIcon) {
  // A full-size icon first, so whatever of it survives the clearing shows.
  WriteBytes("A.ICS", IcsBytes(50, 50, "", [](int, int) { return uint8_t{15}; }));
  for (char n = 'B'; n <= 'I'; ++n) WriteBytes(std::string(1, n) + ".ICS", IcsBytes(50, 50, ""));
  WriteBytes("J.ICS", IcsBytes(3, 2, ""));
  auto owned = std::make_unique<KeyAfterWaitDisplay>();
  // The reference is taken before the display is moved into the Rig, so that its counters and its
  // shot can still be read after the run.
  KeyAfterWaitDisplay& display = *owned;
  Rig rig(Adapter::kVga, std::move(owned));
  ASSERT_EQ(rig.Run({"*.ICS"}), 0) << rig.out.str();
  EXPECT_EQ(display.key_polls, 3) << "waits for the key, and no longer";
  EXPECT_FALSE(rig.machine.keys().empty()) << "the key is left unread";
  const Screen& shot = display.shot;
  ASSERT_TRUE(shot.graphics());

  // The screen as it should stand: banner, the tenth progress line, the last
  // icon at the centre (319, 239), the closing line.
  Rig want;
  int driver = kVGA;
  int mode = kVGAHi;
  // The one driver registered under kEGA also serves kVGA, which is why InitGraph can be asked for
  // VGA without a further registration.
  want.graph.RegisterBGIdriver(kEGA);
  want.graph.InitGraph(driver, mode, "");
  want.graph.OutTextXY(1, 1, "REGLYPH Icon Converter version 1.0");
  want.graph.OutTextXY(1, 10, "Converting icon 10 of 10");
  for (int c = 1; c <= 3; ++c) {
    // Cell 1,1 lies on the centre pixel itself and the icon extends right and down from it: cell
    // 3,2 is at 321,240. Only this last icon is drawn here, so remains of the nine larger ones
    // before it would differ.
    for (int r = 1; r <= 2; ++r) want.graph.PutPixel(319 + c - 1, 239 + r - 1, Pattern(c, r));
  }
  want.graph.OutTextXY(1, 479 - 10, "Press a key to exit.");

  const Screen& expected = want.machine.screen();
  ASSERT_EQ(shot.width(), expected.width());
  ASSERT_EQ(shot.height(), expected.height());
  // The whole screen is compared, not just the text and the icon, so a stray pixel anywhere fails
  // the test.
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      ASSERT_EQ(shot.Get(x, y), expected.Get(x, y)) << "pixel " << x << "," << y;
    }
  }
}

// Takes the top of the screen (banner and progress line) as each ICS file is
// opened, that is while the file's progress line stands.
class ProgressShots final : public HostFiles {
 public:
  explicit ProgressShots(Machine& machine) : machine_(machine) {}
  int Open(const char* path, int flags, mode_t mode) override {
    // The shot comes before the file is opened, so the progress line must already stand by then.
    // Only names ending in .ICS count, which keeps the opens of output files out of shots.
    if (std::string_view(path).ends_with(".ICS")) shots.push_back(Top(machine_.screen()));
    return HostFiles::Open(path, flags, mode);
  }
  static std::vector<uint8_t> Top(const Screen& screen) {
    std::vector<uint8_t> pixels;
    // Rows 0 to 21 take in the text drawn at y 1 and at y 10.
    for (int y = 0; y <= 21; ++y) {
      for (int x = 0; x < screen.width(); ++x) pixels.push_back(screen.Get(x, y));
    }
    return pixels;
  }
  std::vector<std::vector<uint8_t>> shots;

 private:
  Machine& machine_;
};

// The top of the screen with the banner and progress line i of count alone.
std::vector<uint8_t> ProgressTop(Adapter adapter, int i, int count) {
  Rig want(adapter);
  int driver = 0;
  int mode = 0;
  want.graph.RegisterLinkedDrivers();
  want.graph.DetectGraph(driver, mode);
  want.graph.InitGraph(driver, mode, "");
  want.graph.OutTextXY(1, 1, "REGLYPH Icon Converter version 1.0");
  want.graph.OutTextXY(1, 10,
                       "Converting icon " + std::to_string(i) + " of " + std::to_string(count));
  return ProgressShots::Top(want.machine.screen());
}

TEST_F(ConverterTest, EveryProgressLineIsDrawnAsAWholeLineDrawnAloneWouldBe) {
  // Twelve: a line that grows by a character ("9 of 12", "10 of 12").
  constexpr int kFiles = 12;
  for (int i = 0; i < kFiles; ++i)
    WriteBytes("I" + std::to_string(10 + i) + ".ICS", IcsBytes(2, 2, ""));
  for (Adapter adapter : {Adapter::kCga, Adapter::kVga}) {
    Rig rig(adapter);
    ProgressShots shots(rig.machine);
    {
      // The block limits the replaced file calls to the run itself, and ends their use before
      // shots is read or destroyed.
      ScopedHostFiles scoped(shots);
      ASSERT_EQ(rig.Run({"*.ICS"}), 0) << rig.out.str();
    }
    ASSERT_EQ(shots.shots.size(), static_cast<size_t>(kFiles));
    for (int i = 1; i <= kFiles; ++i) {
      EXPECT_EQ(shots.shots[static_cast<size_t>(i - 1)], ProgressTop(adapter, i, kFiles))
          << "line " << i;
    }
  }
}

// A window: takes the top of the screen at every show the program asks for,
// and counts the polls before the first.
class ShowingDisplay final : public Display {
 public:
  bool has_mouse() const override { return false; }
  bool has_keyboard() const override { return false; }
  void Poll(PollKind /*kind*/, Machine& /*machine*/) override {
    // Counts only until the first Show, so the test can tell that no poll was needed to bring the
    // first progress line to the host.
    if (shots.empty()) ++polls_before;
  }
  void Show(Machine& machine) override { shots.push_back(ProgressShots::Top(machine.screen())); }
  std::vector<std::vector<uint8_t>> shots;
  int polls_before = 0;
};

TEST_F(ConverterTest, TheHostIsShownEveryProgressLineWithoutAPoll) {
  constexpr int kFiles = 3;
  for (int i = 1; i <= kFiles; ++i) WriteBytes(std::to_string(i) + ".ICS", IcsBytes(2, 2, ""));
  auto owned = std::make_unique<ShowingDisplay>();
  ShowingDisplay& display = *owned;
  Rig rig(Adapter::kVga, std::move(owned));
  ASSERT_EQ(rig.Run({"*.ICS"}), 0) << rig.out.str();
  EXPECT_EQ(display.polls_before, 0);
  // Exactly one show a file: a missing show fails this, and so does an extra one, such as for the
  // closing line.
  ASSERT_EQ(display.shots.size(), static_cast<size_t>(kFiles));
  for (int i = 1; i <= kFiles; ++i) {
    EXPECT_EQ(display.shots[static_cast<size_t>(i - 1)], ProgressTop(Adapter::kVga, i, kFiles))
        << "line " << i;
  }
}

// No keyboard: a poll for a key would never be answered.
class NoKeyboardDisplay final : public Display {
 public:
  bool has_mouse() const override { return false; }
  bool has_keyboard() const override { return false; }
  void Poll(PollKind kind, Machine& /*machine*/) override {
    // Throwing turns what would be an endless wait into a failure that is reported.
    if (kind == PollKind::kKey) throw std::logic_error("polled for a key with no keyboard");
  }
};

TEST_F(ConverterTest, WithNoKeyboardTheRunEndsWithoutWaiting) {
  WriteBytes("A.ICS", IcsBytes(2, 2, ""));
  Rig rig(Adapter::kVga, std::make_unique<NoKeyboardDisplay>());
  EXPECT_EQ(rig.Run({"A.ICS"}), 0);
  EXPECT_TRUE(Exists("A.ICN"));
  EXPECT_FALSE(rig.machine.screen().graphics()) << "graphics closed at the end";
}

TEST_F(ConverterTest, AFailingFileStopsTheRunAfterTheFilesBeforeIt) {
  struct Case {
    const char* what;
    std::function<void()> make_b;  // B.ICS, between good A.ICS and C.ICS
    std::string line;
    int exit_code;
    std::string refuse_open = {};  // a file the host refuses to open
  };
  // A complete file is 30 + 2500 = 2530 bytes, so 2529 lacks just the last cell. A 2 x 2 icon
  // never draws that cell, yet the run must stop, because the file has to be complete whatever the
  // icon's size.
  const auto short_file = [](size_t size) {
    return [size] {
      auto bytes = IcsBytes(2, 2, "");
      bytes.resize(size);
      WriteBytes("B.ICS", bytes);
    };
  };
  const auto sized = [](int width, int height) {
    return [=] { WriteBytes("B.ICS", IcsBytes(width, height, "")); };
  };
  const Case cases[] = {
      {"one cell short", short_file(2529), "Runtime error 100 at read B.ICS.", 100},
      {"header cut", short_file(10), "Runtime error 100 at read B.ICS.", 100},
      {"source cannot be opened", [] { WriteBytes("B.ICS", IcsBytes(2, 2, "")); },
       "Runtime error 5 at open B.ICS.", 5, "B.ICS"},
      {"read-only target",
       [] {
         WriteBytes("B.ICS", IcsBytes(2, 2, ""));
         // Renaming over a read-only file needs write permission on the directory only, so the
         // rename by itself would succeed. The expected error 5 means that the converter has to
         // refuse such a target of its own accord.
         WriteBytes("B.ICN", {7});
         ::chmod("B.ICN", 0444);
       },
       "Runtime error 5 at create B.ICN.", 5},
      {"target is a directory",
       [] {
         WriteBytes("B.ICS", IcsBytes(2, 2, ""));
         std::filesystem::create_directory("B.ICN");
       },
       "Runtime error 5 at create B.ICN.", 5},
      {"empty size", sized(0, 0), "B.ICS: width 0 x height 0 is outside 2 to 50", kInvalidIconExit},
      {"too narrow", sized(1, 2), "B.ICS: width 1 x height 2 is outside 2 to 50", kInvalidIconExit},
      {"too tall", sized(50, 51), "B.ICS: width 50 x height 51 is outside 2 to 50",
       kInvalidIconExit},
      {"negative", sized(-3, 10), "B.ICS: width -3 x height 10 is outside 2 to 50",
       kInvalidIconExit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts in an empty directory. The process steps out first, because relative names
    // would otherwise refer to a directory that has been removed, and the owner's permissions are
    // added so that the removal can go through.
    std::filesystem::current_path(old_);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    WriteBytes("A.ICS", IcsBytes(2, 2, ""));
    WriteBytes("C.ICS", IcsBytes(2, 2, ""));
    c.make_b();
    // Empty means there was no old ICN file to preserve, and the check after the run chooses by
    // that. A directory named B.ICN counts as none, as it has no bytes to read.
    const auto before = Exists("B.ICN") && !std::filesystem::is_directory("B.ICN")
                            ? ReadBytes("B.ICN")
                            : std::vector<uint8_t>{};

    Rig rig;
    RecordingFiles files;
    files.refuse_open = c.refuse_open;
    {
      ScopedHostFiles scoped(files);
      EXPECT_EQ(rig.Run({"*.ICS"}), c.exit_code);
    }
    // The comparison is with all of the console text, so a stop prints its one line and nothing
    // else. Progress lines are drawn in graphics and do not appear here.
    EXPECT_EQ(rig.out.str(), c.line + "\r\n");
    EXPECT_TRUE(Exists("A.ICN")) << "the file before stays written";
    EXPECT_FALSE(Exists("C.ICN")) << "the run stopped at B";
    if (!before.empty()) {
      EXPECT_EQ(ReadBytes("B.ICN"), before) << "the old ICN file stays as it was";
    } else if (!std::filesystem::is_directory("B.ICN")) {
      EXPECT_FALSE(Exists("B.ICN")) << "nothing is written for B";
    }
    for (const std::string& name : Listing()) {
      EXPECT_EQ(name.find(".pxtmp"), std::string::npos) << name << " left behind";
    }
  }
}

TEST_F(ConverterTest, NamesThatMakeNoIcnNameStopTheRun) {
  // LONGNAME9.ICN has 9 + 4 = 13 characters, one too many. In .hidden.ics the first "." is the
  // first character, so nothing stands before it and the name would be just .ICN.
  const std::pair<const char*, const char*> cases[] = {
      {"LONGNAME9.ICS",
       "LONGNAME9.ICS: the ICN file name LONGNAME9.ICN is longer than 12 characters"},
      {".hidden.ics", ".hidden.ics: no name before the first \".\" to make an ICN file name"},
  };
  for (const auto& [source, line] : cases) {
    WriteBytes(source, IcsBytes(2, 2, ""));
    Rig rig;
    EXPECT_EQ(rig.Run({source}), kInvalidIconExit);
    EXPECT_EQ(rig.out.str(), std::string(line) + "\r\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{source});
    std::filesystem::remove(source);
  }
  // Eight characters and the extension fill the name field exactly.
  WriteBytes("LONGNAME.ICS", IcsBytes(2, 2, ""));
  Rig rig;
  ASSERT_EQ(rig.Run({"LONGNAME.ICS"}), 0);
  EXPECT_EQ(ReadIcn("LONGNAME.ICN", Adapter::kVga).header.name.text(), "LONGNAME.ICN");
}

TEST_F(ConverterTest, AFailedWriteLeavesTheOldIcnFileAsItWas) {
  WriteBytes("A.ICS", IcsBytes(2, 2, ""));
  WriteBytes("A.ICN", {1, 2, 3});
  // A file size limit below the ICN header's 47 bytes: the write runs out of
  // room as on a full disk.
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // By default SIGXFSZ ends the process when a write goes over the limit; ignored, it lets the
  // write fail with an error that the converter can report.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // Only the soft limit is lowered, since an unprivileged process cannot raise a hard limit again
  // once it has lowered it.
  small.rlim_cur = 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Rig rig;
  // The limit holds for the whole process, so the exit code is kept and checked only after the
  // limit and the signal handler are back. No ASSERT may come in between, as it would leave the
  // test with both still changed.
  int code = rig.Run({"A.ICS"});
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(code, 101);
  EXPECT_EQ(rig.out.str(), "Runtime error 101 at write A.ICN.\r\n");
  EXPECT_EQ(ReadBytes("A.ICN"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ICN", "A.ICS"}));
}

TEST_F(ConverterTest, MoreThanFiveHundredFilesAreAllConverted) {
  const auto source = IcsBytes(2, 2, "");
  // With at most 200 files put in place together, 520 need at least three commits (200 + 200 +
  // 120), the last of them not a full group. This covers both the commits during the run and the
  // one at its end.
  constexpr int kFiles = 520;
  for (int i = 1; i <= kFiles; ++i) WriteBytes("I" + std::to_string(i) + ".ICS", source);
  Rig rig;
  ASSERT_EQ(rig.Run({"*.ICS"}), 0) << rig.out.str();
  for (int i = 1; i <= kFiles; ++i) {
    ASSERT_TRUE(Exists("I" + std::to_string(i) + ".ICN")) << i;
  }
  EXPECT_EQ(Listing().size(), 2u * kFiles);
}

TEST_F(ConverterTest, PatternWithADirectoryReadsThereAndWritesHere) {
  std::filesystem::create_directory("icons");
  WriteBytes("icons/A.ICS", IcsBytes(2, 2, "from icons"));
  auto cut = IcsBytes(2, 2, "");
  cut.resize(100);
  WriteBytes("icons/B.ICS", cut);
  Rig rig;
  // The message names the source with its directory, while A.ICN lands in the current one. A.ICN
  // exists although B stopped the run, because a stop first puts in place the files converted
  // before it.
  EXPECT_EQ(rig.Run({"icons/*.ICS"}), 100);
  EXPECT_EQ(rig.out.str(), "Runtime error 100 at read icons/B.ICS.\r\n");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ICN", "icons"}));
  EXPECT_EQ(ReadIcn("A.ICN", Adapter::kVga).header.description.text(), "from icons");
  EXPECT_FALSE(Exists("icons/A.ICN"));
}

TEST_F(ConverterTest, AFailedWriteOrFlushKeepsOnlyTheFilesPutInPlaceBeforeIt) {
  struct Case {
    const char* what;
    int fail_write;
    int fail_flush;
    std::string line;
    Names made;  // ICN files written by the run
    Names events;
  };
  // In the first case the stop at B puts A in place before B's temporary file is removed, and C is
  // never started. In the second all three are written, but the flush fails before any rename, so
  // not even A is made. A 0 leaves that kind of failure out.
  const Case cases[] = {
      {"B's write",
       2,
       0,
       "Runtime error 101 at write B.ICN.",
       {"A.ICN"},
       {"create .A.ICN.PID-0.pxtmp", "create .B.ICN.PID-1.pxtmp", "rename .A.ICN.PID-0.pxtmp A.ICN",
        "remove .B.ICN.PID-1.pxtmp"}},
      {"the flush before the renames",
       0,
       1,
       "Runtime error 101 at close A.ICN.",
       {},
       {"create .A.ICN.PID-0.pxtmp", "create .B.ICN.PID-1.pxtmp", "create .C.ICN.PID-2.pxtmp",
        "remove .A.ICN.PID-0.pxtmp", "remove .B.ICN.PID-1.pxtmp", "remove .C.ICN.PID-2.pxtmp"}},
  };
  for (const Case& c : cases) {
    // Clears what the case before left, above all A.ICN, which the second case expects not to
    // exist.
    for (const std::string& name : Listing()) std::filesystem::remove(name);
    for (const char* name : {"A.ICS", "B.ICS", "C.ICS"}) WriteBytes(name, IcsBytes(2, 2, ""));
    WriteBytes("B.ICN", {1, 2, 3});
    RecordingFiles files;
    files.fail_write = c.fail_write;
    files.fail_flush = c.fail_flush;
    Rig rig;
    int code = 0;
    {
      ScopedHostFiles scoped(files);
      code = rig.Run({"*.ICS"});
    }
    EXPECT_EQ(code, 101) << c.what;
    EXPECT_EQ(rig.out.str(), c.line + "\r\n") << c.what;
    EXPECT_EQ(files.events, c.events) << c.what;
    EXPECT_EQ(ReadBytes("B.ICN"), (std::vector<uint8_t>{1, 2, 3})) << c.what;
    // B.ICN is listed in both cases because it is the old file, whose bytes were checked above.
    // The names in made are added and the whole sorted to match the order of Listing.
    Names listing = {"A.ICS", "B.ICN", "B.ICS", "C.ICS"};
    listing.insert(listing.end(), c.made.begin(), c.made.end());
    std::sort(listing.begin(), listing.end());
    EXPECT_EQ(Listing(), listing) << c.what << ": no temporary file left";
  }
}

}  // namespace
}  // namespace px
