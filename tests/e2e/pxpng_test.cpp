// pxpng as a process, its PNG files read back by ImageMagick (identify and
// its pixel dump), a reader that shares no code with ours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_builder.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using Outcome = px::testing::ProcessOutcome;
using Bytes = std::vector<uint8_t>;

Outcome RunPxpng(const std::vector<std::string>& args) {
  return px::testing::RunProgram("pxpng", args);
}

// ImageMagick's view of a PNG file.
struct MagickView {
  int width = 0;
  int height = 0;
  int bit_depth = 0;
  std::string colour_type;  // "3 (Indexed)" for a palette
  std::string title;
  std::string description;
  std::vector<uint32_t> palette;  // PLTE in file order
  std::vector<uint32_t> pixels;   // 0xRRGGBB, row by row
};

// Gives the full path of the first match in two fixed folders, so PATH plays no part. An empty
// string means not found; the fixture's SetUp uses that to skip.
std::string Tool(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
    std::string path = std::string(dir) + "/" + name;
    if (std::filesystem::exists(path)) return path;
  }
  return {};
}

uint32_t HexColour(const std::string& text) {
  return static_cast<uint32_t>(std::stoul(text, nullptr, 16));
}

// Runs ImageMagick three times: for the header fields and texts, for the palette, and for the
// pixels. A failed run is recorded but the reading goes on, so std::stoi may then throw on an
// empty line.
MagickView Magick(const std::string& png) {
  MagickView view;
  const auto run = [](const std::string& tool, const std::vector<std::string>& args) {
    Outcome outcome =
        px::testing::RunProcess(Tool(tool), args, px::testing::NoDisplayEnvironment());
    EXPECT_EQ(outcome.exit_code, 0) << tool << ": " << outcome.err;
    return outcome.out;
  };
  // The format prints six lines, and the reads below take them in the same order. An empty title
  // or description still has its line, so the next one does not shift.
  std::istringstream head(run(
      "identify",
      {"-format",
       "%w\n%h\n%[png:IHDR.bit_depth]\n%[png:IHDR.color_type]\n%[Title]\n%[Description]\n", png}));
  std::string line;
  std::getline(head, line);
  view.width = std::stoi(line);
  std::getline(head, line);
  view.height = std::stoi(line);
  std::getline(head, line);
  view.bit_depth = std::stoi(line);
  std::getline(head, view.colour_type);
  std::getline(head, view.title);
  std::getline(head, view.description);
  // "Colormap:" then lines "    N: (r,g,b) #RRGGBB ...".
  std::istringstream verbose(run("identify", {"-verbose", png}));
  // The histogram that identify can print has lines of the same form, so colours count only after
  // the heading.
  bool in_map = false;
  while (std::getline(verbose, line)) {
    if (line == "  Colormap:") {
      in_map = true;
      continue;
    }
    const size_t hash = line.find('#');
    // A line without a colour ends the list unless it is indented by four spaces, as the entries
    // are. Before the heading the flag is false and stays so.
    if (!in_map || line.find(": (") == std::string::npos || hash == std::string::npos) {
      in_map = in_map && line.starts_with("    ");
      continue;
    }
    view.palette.push_back(HexColour(line.substr(hash + 1, 6)));
  }
  // "x,y: (r,g,b)  #RRGGBB  name", row by row.
  std::istringstream dump(run("convert", {png, "-depth", "8", "txt:-"}));
  // At 8 bits a channel the colour is six digits. The dump's own header line starts with "#" and
  // would otherwise be taken for a pixel.
  while (std::getline(dump, line)) {
    if (line.starts_with("#")) continue;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) view.pixels.push_back(HexColour(line.substr(hash + 1, 6)));
  }
  return view;
}

// ICN files: the 47-byte header, then the image block.
Bytes IcnFile(const std::string& name, const std::string& description, int width, int height,
              const Bytes& block) {
  // Texts are a count byte and characters in fixed fields: the name from byte 5, up to 12
  // characters, the description from byte 18, up to 25. Each size fills just the low byte of its
  // word, so a block must stay below 256 bytes. Callers have to keep to these limits.
  Bytes bytes(47, 0);
  bytes[0] = static_cast<uint8_t>(width);
  bytes[2] = static_cast<uint8_t>(height);
  bytes[4] = static_cast<uint8_t>(name.size());
  std::copy(name.begin(), name.end(), bytes.begin() + 5);
  bytes[17] = static_cast<uint8_t>(description.size());
  std::copy(description.begin(), description.end(), bytes.begin() + 18);
  bytes[43] = static_cast<uint8_t>(block.size());
  bytes.insert(bytes.end(), block.begin(), block.end());
  return bytes;
}

// A 2 x 2 icon captured with its blank column and row: 3 x 3 pixels.
// 16 colours: four one-byte strips a row, colour bit 3 first.
const Bytes kBlock16 = {2,    0,    2,    0,     // width - 1, height - 1
                        0x80, 0x80, 0x80, 0xC0,  // row 1: 15, 1, 0
                        0x80, 0x40, 0x00, 0x00,  // row 2: 8, 4, 0
                        0x00, 0x00, 0x00, 0x00,  // row 3: blank
                        0,    0};                // reserved word
// EGA64, 4 colours: two strips a row, colour bit 1 first.
const Bytes kBlockEga64 = {2,    0,    2, 0,  // width - 1, height - 1
                           0x80, 0xC0,        // row 1: 3, 1, 0
                           0x80, 0x00,        // row 2: 2, 0, 0
                           0x00, 0x00,        // row 3: blank
                           0,    0};          // reserved word
// 2 colours: one strip a row.
const Bytes kBlockMono = {2,    0, 2, 0,  // width - 1, height - 1
                          0xA0,           // row 1: 1, 0, 1
                          0x40,           // row 2: 0, 1, 0
                          0x00,           // row 3: blank
                          0,    0};       // reserved word

// Indexed by a cell's value. Entry 6 breaks the pattern of its neighbours, with 0x55 and not 0xAA
// as its green part.
constexpr uint32_t kEga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// An ICS file of width x height cells, cell (c, r) = colour(c, r).
Bytes IcsFile(int width, int height, const std::string& description,
              const std::function<uint8_t(int, int)>& colour) {
  // Cells go column by column with a stride of 50 whatever the height, after 30 bytes of header:
  // cell (2, 1) is byte 80, and cell (50, 50) is byte 2529, the last. The description has room for
  // 25 characters from byte 5.
  Bytes bytes(2530, 0);
  bytes[0] = static_cast<uint8_t>(width);
  bytes[2] = static_cast<uint8_t>(height);
  bytes[4] = static_cast<uint8_t>(description.size());
  std::copy(description.begin(), description.end(), bytes.begin() + 5);
  for (int c = 1; c <= width; ++c) {
    for (int r = 1; r <= height; ++r) bytes[30 + (c - 1) * 50 + (r - 1)] = colour(c, r);
  }
  return bytes;
}

Bytes Library(const std::vector<Bytes>& members) {
  // The first byte counts the ten characters after it, and the number of members follows as a
  // word. Members are simply joined, with no index or padding, so a reader has to find each one
  // from the length of the one before.
  Bytes bytes = {10,  'T', 'I', 'L', 'E', ' ',
                 'V', 'L', 'T', ' ', '1', static_cast<uint8_t>(members.size()),
                 0};
  for (const Bytes& member : members) bytes.insert(bytes.end(), member.begin(), member.end());
  return bytes;
}

class PxpngTest : public testing::TempDirTest {
 protected:
  // A skip here keeps the test body from running, so without ImageMagick the whole fixture is
  // skipped, even the tests that would not call it.
  void SetUp() override {
    TempDirTest::SetUp();
    if (Tool("identify").empty() || Tool("convert").empty()) GTEST_SKIP() << "no ImageMagick";
  }
};

TEST_F(PxpngTest, ExportGivesEachLayoutItsPaletteDepthAndPixels) {
  // The header says 2 x 2 but the block holds 3 x 3 pixels, and 3 x 3 is what the PNG must have:
  // the size comes from the block.
  WriteBytes("CORNER.ICN", IcnFile("CORNER.ICN", "Sixteen", 2, 2, kBlock16));
  WriteBytes("FOUR.ICN", IcnFile("FOUR.ICN", "", 2, 2, kBlockEga64));
  WriteBytes("ICONS.LIB", Library({IcnFile("MONO.ICN", "Two", 2, 2, kBlockMono),
                                   IcnFile("EGA.ICN", "", 2, 2, kBlockEga64)}));
  // The first row is 5 + 1 = 6, 10 + 1 = 11 and 15 + 1 = 16, which wraps to 0; the second is 7, 12
  // and 1.
  WriteBytes("cells.ics", IcsFile(3, 2, "Cells", [](int c, int r) { return (c * 5 + r) % 16; }));
  const Outcome run = RunPxpng({"export", "CORNER.ICN", "FOUR.ICN", "ICONS.LIB", "cells.ics"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");

  struct Case {
    const char* png;
    int width, height, depth;
    std::vector<uint32_t> palette;
    std::vector<uint32_t> pixels;
    const char* title;
    const char* description;
  };
  const uint32_t k = 0x000000;
  const uint32_t w = 0xFFFFFF;
  const uint32_t cy = 0x55FFFF;
  const uint32_t mg = 0xFF55FF;
  const std::vector<uint32_t> ega(std::begin(kEga), std::end(kEga));
  // A pixel takes one bit from each strip of its row: in row 1 of CORNER the top bit is set in all
  // four, which gives 15, and the next bit in the last strip alone, which gives 1. Each member of
  // the library gets a PNG named after the member, not after the library.
  const Case cases[] = {
      {"CORNER.png",
       3,
       3,
       4,
       ega,
       {kEga[15], kEga[1], k, kEga[8], kEga[4], k, k, k, k},
       "CORNER",
       "Sixteen"},
      {"FOUR.png", 3, 3, 2, {k, cy, mg, w}, {w, cy, k, mg, k, k, k, k, k}, "FOUR", ""},
      {"EGA.png", 3, 3, 2, {k, cy, mg, w}, {w, cy, k, mg, k, k, k, k, k}, "EGA", ""},
      {"MONO.png", 3, 3, 1, {k, w}, {w, k, w, k, w, k, k, k, k}, "MONO", "Two"},
      {"cells.png",
       3,
       2,
       4,
       ega,
       {kEga[6], kEga[11], kEga[0], kEga[7], kEga[12], kEga[1]},
       "cells",
       "Cells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.png);
    const MagickView view = Magick(c.png);
    EXPECT_EQ(view.width, c.width);
    EXPECT_EQ(view.height, c.height);
    EXPECT_EQ(view.bit_depth, c.depth);
    EXPECT_EQ(view.colour_type, "3 (Indexed)");
    EXPECT_EQ(view.palette, c.palette);
    EXPECT_EQ(view.pixels, c.pixels);
    EXPECT_EQ(view.title, c.title);
    EXPECT_EQ(view.description, c.description);
  }
}

// Cells in which no two neighbours share a colour, so no enlargement is seen
// where there is none.
uint8_t Pattern(int c, int r) { return static_cast<uint8_t>((c * 7 + r * 3) % 16); }

TEST_F(PxpngTest, IcsToPngToIcsGivesTheIconBackAtEveryScale) {
  struct Icon {
    const char* name;
    int width, height;
    std::string description;
  };
  const Icon icons[] = {{"TINY", 2, 2, "Tiny"},
                        {"SEVEN", 7, 3, "Seven by three"},
                        {"FULL", 50, 50, ""},
                        {"TALL", 13, 29, "Twenty-five characters ok"}};
  for (const Icon& icon : icons) {
    WriteBytes(std::string(icon.name) + ".ICS",
               IcsFile(icon.width, icon.height, icon.description, Pattern));
  }
  // Scale 1 matters for auto, which must then find no enlargement. At 32 the largest icon becomes
  // 1600 x 1600 pixels.
  for (int scale : {1, 4, 32}) {
    for (const Icon& icon : icons) {
      const std::string ics = std::string(icon.name) + ".ICS";
      const std::string png = "png/" + std::string(icon.name) + ".png";
      SCOPED_TRACE(ics + " at scale " + std::to_string(scale));
      std::filesystem::create_directories("png");
      Outcome run = RunPxpng({"export", "--scale", std::to_string(scale), "--out=png", ics});
      ASSERT_EQ(run.exit_code, 0) << run.err;
      // Found (auto) or given, the enlargement is undone.
      for (const std::string& undo :
           {std::string("--scale=auto"), "--scale=" + std::to_string(scale)}) {
        // The folder is made anew for each way, so a file left by the first cannot pass for the
        // result of the second.
        std::filesystem::remove_all("back");
        std::filesystem::create_directories("back");
        run = RunPxpng({"import", undo, "--out=back", png});
        ASSERT_EQ(run.exit_code, 0) << undo << ": " << run.err;
        EXPECT_EQ(run.out + run.err, "");
        EXPECT_EQ(ReadBytes("back/" + ics), ReadBytes(ics)) << undo;
      }
    }
  }
}

TEST_F(PxpngTest, ImportIcnIsTheFileReglyphMakesForTheAdapter) {
  WriteBytes("RT.ICS", IcsFile(9, 5, "Round trip", Pattern));
  ASSERT_EQ(RunPxpng({"export", "--scale=3", "RT.ICS"}).exit_code, 0);
  for (const char* adapter : {"vga", "ega64", "herc", "cga"}) {
    SCOPED_TRACE(adapter);
    const std::string option = std::string("--adapter=") + adapter;
    // reglyph writes RT.ICN beside its source and each round replaces it, so the comparison has to
    // come before the next adapter.
    const Outcome reglyph = px::testing::RunProgram("reglyph", {option, "RT.ICS"});
    ASSERT_EQ(reglyph.exit_code, 0) << reglyph.out << reglyph.err;
    std::filesystem::create_directories(adapter);
    // vga goes without the option, which checks that it is the default. --out is given as two
    // words here and as one with "=" elsewhere, so both forms are covered.
    const std::vector<std::string> args =
        std::string(adapter) == "vga"
            ? std::vector<std::string>{"import", "--icn", "--out", adapter, "RT.png"}
            : std::vector<std::string>{"import", "--icn", option, "--out", adapter, "RT.png"};
    const Outcome run = RunPxpng(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadBytes(std::string(adapter) + "/RT.ICN"), ReadBytes("RT.ICN"));
    EXPECT_EQ(ReadBytes(std::string(adapter) + "/RT.ICS"), ReadBytes("RT.ICS"));
  }
}

TEST_F(PxpngTest, ImportReadsAnotherProgramsPngsAndSaysWhatItChanged) {
  // Truecolour, interlaced, as ImageMagick writes it: 6 x 4 of one colour is
  // an icon of 3 x 2 enlarged twice.
  Outcome magick = px::testing::RunProcess(
      Tool("convert"), {"-size", "6x4", "xc:#AA0000", "-interlace", "PNG", "PNG24:red.png"},
      px::testing::NoDisplayEnvironment());
  ASSERT_EQ(magick.exit_code, 0) << magick.err;
  magick =
      px::testing::RunProcess(Tool("convert"), {"-size", "4x4", "xc:#AB0101", "PNG24:near.png"},
                              px::testing::NoDisplayEnvironment());
  ASSERT_EQ(magick.exit_code, 0) << magick.err;
  Outcome run = RunPxpng({"import", "--description=Red", "red.png"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadBytes("red.ICS"), IcsFile(3, 2, "Red", [](int, int) { return 4; }));
  // #AB0101 is one step from colour 4 in each channel, so matching is exact unless --nearest asks
  // otherwise.
  run = RunPxpng({"import", "near.png"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "pxpng: near.png: pixel (0, 0) is #AB0101, none of the 16 colours (--nearest takes "
            "the nearest)\n");
  EXPECT_FALSE(Exists("near.ICS"));
  run = RunPxpng({"import", "--nearest", "near.png"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "near.png: 16 pixels changed to the nearest of the 16 colours\n");
  // A single colour would allow an enlargement of 4, but that leaves 1 x 1, under the smallest
  // width of 2; hence 2 x 2. The description is empty because none was given.
  EXPECT_EQ(ReadBytes("near.ICS"), IcsFile(2, 2, "", [](int, int) { return 4; }));
}

TEST_F(PxpngTest, ABadFileIsNamedAndNothingIsWrittenForItTheOthersAreDone) {
  WriteBytes("A.ICS", IcsFile(3, 3, "A", Pattern));
  Bytes wide = IcsFile(3, 3, "", Pattern);
  wide[0] = 51;
  WriteBytes("WIDE.ICS", wide);
  WriteBytes("SHORT.ICN", Bytes(20, 0));
  // One-byte strips for 3 rows plus 6 bytes make 9, 12 or 18 bytes for one, two or four strips a
  // row. With the last byte cut off, 17 fits none of them.
  WriteBytes("ODD.ICN", IcnFile("ODD.ICN", "", 2, 2, Bytes(kBlock16.begin(), kBlock16.end() - 1)));
  WriteBytes("C.ICS", IcsFile(2, 2, "C", Pattern));
  Outcome run =
      RunPxpng({"export", "A.ICS", "WIDE.ICS", "NONE.ICS", "SHORT.ICN", "ODD.ICN", "C.ICS"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  // The whole text is compared, so messages must come in the order of the arguments. The good
  // C.ICS stands last to show that the work goes on past the bad ones.
  EXPECT_EQ(run.err,
            "pxpng: WIDE.ICS: width 51 x height 3 is outside 2 to 50\n"
            "pxpng: NONE.ICS: no such file\n"
            "pxpng: SHORT.ICN: shorter than an ICN header\n"
            "pxpng: ODD.ICN: its image block of 17 bytes for 3 x 3 pixels has the layout of no "
            "adapter\n");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ICS", "A.png", "C.ICS", "C.png", "ODD.ICN",
                                                 "SHORT.ICN", "WIDE.ICS"}));

  WriteBytes("bad.png", Bytes{0x89, 'P', 'N', 'G'});
  // No toolongname.png exists, so the complaint about its name shows that the name is judged
  // before the file is opened.
  run = RunPxpng({"import", "A.png", "bad.png", "C.png", "toolongname.png"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "pxpng: bad.png: the file is cut short\n"
            "pxpng: toolongname.png: the name \"toolongname\" is 11 characters long; a name is 1 "
            "to 8 characters, its dots removed, without \"/\" or control characters (--name=NAME "
            "gives one)\n");
  EXPECT_EQ(ReadBytes("A.ICS"), IcsFile(3, 3, "A", Pattern));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ICS", "A.png", "C.ICS", "C.png", "ODD.ICN",
                                                 "SHORT.ICN", "WIDE.ICS", "bad.png"}));
}

TEST_F(PxpngTest, SheetPutsEveryIconInRowsOfCellsWithOnePaletteAndTheirNames) {
  WriteBytes("A.ICS", IcsFile(3, 2, "", Pattern));
  WriteBytes("ICONS.LIB", Library({IcnFile("MONO.ICN", "", 2, 2, kBlockMono),
                                   IcnFile("EGA.ICN", "", 2, 2, kBlockEga64)}));
  const std::vector<std::string> args = {"sheet",           "--columns=2", "--scale=2", "--labels",
                                         "--out=sheet.png", "A.ICS",       "ICONS.LIB"};
  Outcome run = RunPxpng(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  const Bytes first = ReadBytes("sheet.png");
  ASSERT_EQ(RunPxpng(args).exit_code, 0);
  EXPECT_EQ(ReadBytes("sheet.png"), first);  // the same input, the same bytes

  // Cells of 32 x 16: the widest label (MONO, 4 x 8 pixels) over the largest
  // icon (6 x 6 at scale 2), an area of 6 rows, 2 rows of gap and 8 of label;
  // 4 pixels around every cell.
  const MagickView view = Magick("sheet.png");
  ASSERT_EQ(view.width, 4 + 2 * (32 + 4));
  ASSERT_EQ(view.height, 4 + 2 * (16 + 4));
  EXPECT_EQ(view.bit_depth, 4);
  EXPECT_EQ(view.palette, std::vector<uint32_t>(std::begin(kEga), std::end(kEga)));
  const auto at = [&](int x, int y) {
    return view.pixels[static_cast<size_t>(y) * view.width + x];
  };
  const uint32_t grey = 0xAAAAAA;
  const uint32_t k = 0;
  const uint32_t w = 0xFFFFFF;
  const uint32_t cy = 0x55FFFF;
  const uint32_t mg = 0xFF55FF;
  struct Placed {
    int left, top;  // the icon's top left pixel on the sheet
    int width, height;
    std::function<uint32_t(int, int)> colour;  // of the icon's pixel (x, y)
  };
  const uint32_t mono[9] = {w, k, w, k, w, k, k, k, k};
  const uint32_t ega64[9] = {w, cy, k, mg, k, k, k, k, k};
  // An icon 6 wide starts (32 - 6) / 2 = 13 into its cell; the first, 4 high, starts (6 - 4) / 2 =
  // 1 down. The second column begins at 4 + 36 = 40 and the second row at 4 + 20 = 24.
  const Placed placed[] = {
      // Centred across the cell's 32 pixels and the icon area's 6 rows.
      {4 + 13, 4 + 1, 3, 2, [](int x, int y) { return kEga[Pattern(x + 1, y + 1)]; }},
      {40 + 13, 4, 3, 3, [&](int x, int y) { return mono[y * 3 + x]; }},
      {4 + 13, 24, 3, 3, [&](int x, int y) { return ega64[y * 3 + x]; }},
  };
  for (const Placed& p : placed) {
    for (int y = 0; y < p.height * 2; ++y) {
      for (int x = 0; x < p.width * 2; ++x) {
        // Halving with the remainder dropped maps sheet pixels 0 and 1 to icon pixel 0, 2 and 3 to
        // 1, and so on.
        ASSERT_EQ(at(p.left + x, p.top + y), p.colour(x / 2, y / 2))
            << "icon at " << p.left << ", " << p.top << ": pixel " << x << ", " << y;
      }
    }
    EXPECT_EQ(at(p.left - 1, p.top), grey);
  }
  // The label rows of the first cell: black letters on grey, centred ("A").
  int black = 0;
  // The label area starts at 4 + 6 + 2 = 12. One letter of 8 pixels centred in 32 leaves 12 on
  // each side, so its black lies in columns 16 to 23.
  for (int y = 12; y < 20; ++y) {
    for (int x = 4; x < 36; ++x) {
      ASSERT_TRUE(at(x, y) == grey || at(x, y) == k) << x << ", " << y;
      if (at(x, y) == k) {
        ++black;
        EXPECT_TRUE(x >= 16 && x < 24) << x;
      }
    }
  }
  // A blank label would pass the loop above; this asks that a letter was really drawn.
  EXPECT_GT(black, 8);
  // The empty fourth cell and the gaps are grey.
  for (int y = 24; y < 40; ++y) {
    for (int x = 40; x < 72; ++x) ASSERT_EQ(at(x, y), grey) << x << ", " << y;
  }
  EXPECT_EQ(at(0, 0), grey);
  EXPECT_EQ(at(view.width - 1, view.height - 1), grey);
}

TEST_F(PxpngTest, SheetOfTheGoodIconsWhenSomeAreBadAndNoneWhenNoneIsGood) {
  WriteBytes("A.ICS", IcsFile(3, 2, "", Pattern));
  WriteBytes("BAD.ICS", Bytes(100, 0));
  Outcome run = RunPxpng({"sheet", "--out=sheet.png", "BAD.ICS", "A.ICS"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "pxpng: BAD.ICS: an ICS file holds 2530 bytes, this one 100\n");
  const MagickView view = Magick("sheet.png");
  // Without --labels or --scale the cell is the icon itself, 3 x 2, inside a margin of 4. The bad
  // file takes no cell.
  EXPECT_EQ(view.width, 4 + 3 + 4);
  EXPECT_EQ(view.height, 4 + 2 + 4);
  run = RunPxpng({"sheet", "--out=none.png", "BAD.ICS", "NONE.LIB"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "pxpng: BAD.ICS: an ICS file holds 2530 bytes, this one 100\n"
            "pxpng: NONE.LIB: no such file\n"
            "pxpng: none.png: no icon to put on the sheet; nothing is written\n");
  EXPECT_FALSE(Exists("none.png"));
}

TEST_F(PxpngTest, ExportRefusesAMemberNameThatLeavesTheDirectoryOrWasWrittenAlready) {
  std::filesystem::create_directories("out");
  // The two DUP members differ in case, layout and description, so the description read back at
  // the end tells which was kept.
  WriteBytes("ICONS.LIB", Library({IcnFile("DUP.ICN", "first", 2, 2, kBlockMono),
                                   IcnFile("../UP.ICN", "", 2, 2, kBlockMono),
                                   IcnFile("dup.icn", "second", 2, 2, kBlock16),
                                   IcnFile("LAST.ICN", "", 2, 2, kBlockEga64)}));
  const Outcome run = RunPxpng({"export", "--out=out", "ICONS.LIB"});
  EXPECT_EQ(run.exit_code, 1);
  // Members are counted from 1. Names are compared without regard to case, so dup.png is refused
  // although the file there is DUP.png; on a file system that ignores case it would overwrite it.
  EXPECT_EQ(run.err,
            "pxpng: ICONS.LIB, member 2 (../UP.ICN): its name \"../UP.ICN\" cannot name a file\n"
            "pxpng: out/dup.png: written already from an icon of the same name; ICONS.LIB "
            "leaves it as it is\n");
  EXPECT_FALSE(Exists("UP.png"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("out")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DUP.png", "LAST.png"}));
  EXPECT_EQ(Magick("out/DUP.png").description, "first");
}

TEST_F(PxpngTest, NamesThatArePathsABombAndAnOutThatIsAFileAreRefusedAndNothingIsWritten) {
  // Working two folders down keeps ../ and ../../ inside the temporary folder, where the listing
  // can see a file written there.
  std::filesystem::create_directories("in/job");
  WriteBytes("in/A.ICS", IcsFile(3, 2, "A", Pattern));
  ASSERT_EQ(RunPxpng({"export", "--out=in", "in/A.ICS"}).exit_code, 0);
  const Bytes png = ReadBytes("in/A.png");
  WriteBytes("in/job/a\\b.png", png);
  WriteBytes("in/job/file", {'x'});
  // A 4 x 4 picture whose image data inflates to 64 MB more.
  Bytes raw = testing::PngScanlines(4, 4, 8, 3, false, [](int, int, int) { return uint16_t{1}; });
  // Runs of zeros pack to roughly a thousandth, so a small file stands for 67108864 extra bytes.
  // The header still says 4 x 4, which is how the surplus can be noticed.
  raw.resize(raw.size() + (size_t{64} << 20), 0);
  uLongf size = compressBound(raw.size());
  Bytes packed(size);
  compress2(packed.data(), &size, raw.data(), raw.size(), 9);
  packed.resize(size);
  WriteBytes("in/job/bomb.png",
             testing::PngFile({testing::PngIhdr(4, 4, 8, 3), testing::PngPalette({0, 0xAA}),
                               testing::PngChunk("IDAT", packed)}));
  const std::string path_name =
      "\" is a path, not a file name in the output folder; a name is 1 to 8 characters, its "
      "dots removed, without \"/\" or control characters (--name=NAME gives one)\n";
  const std::string not_folder = ": is not a folder (--out names the folder the files go to)\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Dots go before the check: "../x" becomes "/x" and "../../x.y" becomes "//xy". The four names
  // are within 8 characters, so the separator is what refuses them.
  const Case cases[] = {
      {{"import", "--name=../x", "../A.png"}, "pxpng: ../A.png: the name \"/x" + path_name},
      {{"import", "--name=../../x.y", "../A.png"}, "pxpng: ../A.png: the name \"//xy" + path_name},
      {{"import", "--name=sub/x", "../A.png"}, "pxpng: ../A.png: the name \"sub/x" + path_name},
      {{"import", "a\\b.png"}, "pxpng: a\\b.png: the name \"a\\b" + path_name},
      {{"import", "bomb.png"}, "pxpng: bomb.png: the image data goes on past the picture\n"},
      {{"import", "--out=file", "../A.png"}, "pxpng: file" + not_folder},
      {{"export", "--out=file", "../A.ICS"}, "pxpng: file" + not_folder},
  };
  // Paths are made relative to the folder given and sorted, so the listing of "." taken from the
  // top equals that of "../.." taken from in/job.
  const auto listing = [](const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      names.push_back(entry.path().lexically_relative(dir).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing(".");
  std::filesystem::current_path("in/job");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    const Outcome run = RunPxpng(c.args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(listing("../.."), before);
    // "/x" joined to a folder as a path would drop the folder and lead to the root, outside the
    // listing, so the root is checked by itself.
    EXPECT_FALSE(std::filesystem::exists("/x.ICS"));
    EXPECT_FALSE(std::filesystem::exists("/xy.ICS"));
  }
  std::filesystem::current_path("../..");
  EXPECT_EQ(listing("."), before);
  EXPECT_EQ(ReadBytes("in/job/file"), Bytes{'x'});
}

TEST_F(PxpngTest, HelpAndVersionOnStandardOutputAWrongLineRefusedWithCode2) {
  for (const char* word : {"--help", "--version"}) {
    // The second form puts the word after a command and before a missing file: it has to win, with
    // no complaint about NONE.ICS.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{word}, {"export", word, "NONE.ICS"}}) {
      const Outcome run = RunPxpng(args);
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(
          run.out.starts_with(std::string(word) == "--help" ? "Usage: pxpng export " : "pxpng "))
          << run.out;
    }
  }
  WriteBytes("A.ICS", IcsFile(2, 2, "", [](int, int) { return 1; }));
  // In turn: no command, an unknown one, no files, then options with a wrong value, of another
  // command (auto is for import, --columns for sheet), unknown, or lacking a value. A.ICS is good,
  // so code 2 comes from the line alone; a bad file gives 1.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"convert", "A.ICS"},
      {"export"},
      {"export", "--scale=0", "A.ICS"},
      {"export", "--scale=auto", "A.ICS"},
      {"export", "--columns=3", "A.ICS"},
      {"export", "--adapter=svga", "A.ICS"},
      {"export", "--fast", "A.ICS"},
      {"export", "A.ICS", "--out"},
  };
  for (const auto& args : wrong) {
    const Outcome run = RunPxpng(args);
    EXPECT_EQ(run.exit_code, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("pxpng: ")) << run.err;
  }
  // A refused line must not have exported A.ICS first, which would leave an A.png.
  EXPECT_EQ(Listing(), std::vector<std::string>{"A.ICS"});
}

}  // namespace
}  // namespace px
