/*
 * Checks the mode table, its palettes and the adapter table against expectations written out
 * separately here. The mode tests look up driver and mode pairs through FindMode; the adapter test
 * then uses FindMode to tell which pairs exist and compares AdapterShows with that for every
 * adapter. The last test takes adapter names through both conversions.
 */
#include "platform/pc/graphics_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace px {
namespace {

// The expected row for one driver and mode pair; the palette is left to its own test.
struct ModeCase {
  int driver, mode;
  int width, height, colors;
  PixelLayout layout;
};

TEST(GraphicsModes, TableHoldsThePublishedModes) {
  const ModeCase cases[] = {
      {kCGA, kCGAC0, 320, 200, 4, PixelLayout::kPacked2},
      {kCGA, kCGAC3, 320, 200, 4, PixelLayout::kPacked2},
      {kCGA, kCGAHi, 640, 200, 2, PixelLayout::kMono1},
      {kMCGA, kMCGAC2, 320, 200, 4, PixelLayout::kPacked2},
      {kMCGA, kMCGAMed, 640, 200, 2, PixelLayout::kMono1},
      {kMCGA, kMCGAHi, 640, 480, 2, PixelLayout::kMono1},
      {kEGA, kEGALo, 640, 200, 16, PixelLayout::kPlanes4},
      {kEGA, kEGAHi, 640, 350, 16, PixelLayout::kPlanes4},
      {kEGA64, kEGA64Lo, 640, 200, 16, PixelLayout::kPlanes4},
      {kEGA64, kEGA64Hi, 640, 350, 4, PixelLayout::kPlanes2},
      {kEGAMono, kEGAMonoHi, 640, 350, 2, PixelLayout::kMono1},
      {kHercMono, kHercMonoHi, 720, 348, 2, PixelLayout::kMono1},
      {kATT400, kATT400C1, 320, 200, 4, PixelLayout::kPacked2},
      {kATT400, kATT400Med, 640, 200, 2, PixelLayout::kMono1},
      {kATT400, kATT400Hi, 640, 400, 2, PixelLayout::kMono1},
      {kVGA, kVGALo, 640, 200, 16, PixelLayout::kPlanes4},
      {kVGA, kVGAMed, 640, 350, 16, PixelLayout::kPlanes4},
      {kVGA, kVGAHi, 640, 480, 16, PixelLayout::kPlanes4},
      {kPC3270, kPC3270Hi, 720, 350, 2, PixelLayout::kMono1},
  };
  for (const ModeCase& c : cases) {
    const ModeInfo* info = FindMode(c.driver, c.mode);
    // A fatal check, because the lines below dereference info.
    ASSERT_NE(info, nullptr) << c.driver << "/" << c.mode;
    EXPECT_EQ(info->driver, c.driver);
    EXPECT_EQ(info->mode, c.mode);
    EXPECT_EQ(info->width, c.width) << c.driver << "/" << c.mode;
    EXPECT_EQ(info->height, c.height) << c.driver << "/" << c.mode;
    EXPECT_EQ(info->colors, c.colors) << c.driver << "/" << c.mode;
    EXPECT_EQ(info->layout, c.layout) << c.driver << "/" << c.mode;
  }
}

TEST(GraphicsModes, UnknownPairsAreNotFound) {
  // The VGA modes are 0 to 2, so 3 is the first number past them.
  EXPECT_EQ(FindMode(kVGA, 3), nullptr);
  EXPECT_EQ(FindMode(kEGAMono, 0), nullptr);  // its only mode is 3
  EXPECT_EQ(FindMode(kDetect, 0), nullptr);
  EXPECT_EQ(FindMode(kIBM8514, 0), nullptr);  // no driver linked in
  // One past the highest driver number, kPC3270.
  EXPECT_EQ(FindMode(11, 0), nullptr);
}

TEST(GraphicsModes, PalettesShowTheDefaultColours) {
  // The reference stays good for the whole test, since FindMode points into a static table.
  const auto& vga = FindMode(kVGA, kVGAHi)->palette;
  EXPECT_EQ(vga[0], 0x000000u);
  EXPECT_EQ(vga[6], 0xAA5500u);  // brown, not dark yellow
  EXPECT_EQ(vga[13], 0xFF55FFu);
  EXPECT_EQ(vga[15], 0xFFFFFFu);
  // Compares all 16 entries, so the EGA and VGA 16-colour modes must agree on every colour.
  EXPECT_EQ(FindMode(kEGA, kEGALo)->palette, vga);
  // The CGA palettes differ from entry 1 on, so one telling entry is enough to catch two of them
  // being swapped.
  EXPECT_EQ(FindMode(kCGA, kCGAC0)->palette[1], 0x55FF55u);  // light green
  EXPECT_EQ(FindMode(kCGA, kCGAC1)->palette[3], 0xFFFFFFu);  // white
  EXPECT_EQ(FindMode(kCGA, kCGAC2)->palette[3], 0xAA5500u);  // brown
  EXPECT_EQ(FindMode(kCGA, kCGAC3)->palette[2], 0xAA00AAu);  // magenta
  EXPECT_EQ(FindMode(kEGA64, kEGA64Hi)->palette[1], 0x55FFFFu);
  // Each pair is a GraphicsDriver and a GraphicsMode, the single element type that the braced list
  // needs to be deduced.
  for (const auto& [driver, mode] : {std::pair{kCGA, kCGAHi}, std::pair{kHercMono, kHercMonoHi},
                                     std::pair{kPC3270, kPC3270Hi}}) {
    const auto& mono = FindMode(driver, mode)->palette;
    EXPECT_EQ(mono[0], 0x000000u);
    EXPECT_EQ(mono[1], 0xFFFFFFu);
  }
}

// Which drivers' modes each adapter shows (every mode of a listed driver).
struct AdapterCase {
  Adapter adapter;
  std::vector<int> drivers;
  // What DetectAdapter must report for the adapter.
  DetectedMode best;
};

TEST(GraphicsModes, AdaptersShowWhatTheirCardsCould) {
  const AdapterCase cases[] = {
      {Adapter::kCga, {kCGA}, {kCGA, kCGAHi}},
      {Adapter::kMcga, {kCGA, kMCGA}, {kMCGA, kMCGAHi}},
      {Adapter::kEga, {kCGA, kEGA, kEGA64}, {kEGA, kEGAHi}},
      {Adapter::kEga64, {kCGA, kEGA64}, {kEGA64, kEGA64Hi}},
      {Adapter::kEgaMono, {kEGAMono}, {kEGAMono, kEGAMonoHi}},
      {Adapter::kHerc, {kHercMono}, {kHercMono, kHercMonoHi}},
      {Adapter::kAtt400, {kCGA, kATT400}, {kATT400, kATT400Hi}},
      {Adapter::kVga, {kCGA, kMCGA, kEGA, kEGA64, kVGA}, {kVGA, kVGAHi}},
      {Adapter::kPc3270, {kPC3270}, {kPC3270, kPC3270Hi}},
  };
  for (const AdapterCase& c : cases) {
    // The failure messages below give only driver and mode; the trace adds the adapter's name.
    SCOPED_TRACE(AdapterName(c.adapter));
    // Covers all the driver numbers from 1 to 10, including kIBM8514, which has no modes and so
    // must be refused everywhere.
    for (int driver = kCGA; driver <= kPC3270; ++driver) {
      const bool listed = std::find(c.drivers.begin(), c.drivers.end(), driver) != c.drivers.end();
      // 5 is the highest mode number of any driver (kMCGAHi, kATT400Hi), so no existing mode is
      // passed over.
      for (int mode = 0; mode <= 5; ++mode) {
        const bool exists = FindMode(driver, mode) != nullptr;
        // Both conditions are needed: a VGA refuses kEGAMono mode 3, which exists but is not
        // listed for it, and a CGA refuses kCGA mode 5, whose driver is listed but which does not
        // exist.
        EXPECT_EQ(AdapterShows(c.adapter, driver, mode), listed && exists)
            << "driver " << driver << " mode " << mode;
      }
    }
    const DetectedMode best = DetectAdapter(c.adapter);
    EXPECT_EQ(best.driver, c.best.driver);
    EXPECT_EQ(best.mode, c.best.mode);
    // The detected mode must itself be one the adapter can show, which ties the two columns of the
    // adapter table together.
    EXPECT_TRUE(AdapterShows(c.adapter, best.driver, best.mode));
  }
}

TEST(GraphicsModes, AdapterNamesRoundTrip) {
  for (Adapter adapter :
       {Adapter::kCga, Adapter::kMcga, Adapter::kEga, Adapter::kEga64, Adapter::kEgaMono,
        Adapter::kHerc, Adapter::kAtt400, Adapter::kVga, Adapter::kPc3270}) {
    // An adapter without a table entry would take the first entry's name and come back as kCga, so
    // this also catches a missing row.
    EXPECT_EQ(AdapterFromName(AdapterName(adapter)), adapter);
  }
  EXPECT_EQ(AdapterName(Adapter::kEgaMono), "egamono");
  EXPECT_EQ(AdapterFromName("VGA"), Adapter::kVga);
  EXPECT_EQ(AdapterFromName("Att400"), Adapter::kAtt400);
  EXPECT_EQ(AdapterFromName("hercules"), std::nullopt);
  // Only whole names match: "ega6" is longer than "ega" and a mere prefix of "ega64".
  EXPECT_EQ(AdapterFromName("ega6"), std::nullopt);
  EXPECT_EQ(AdapterFromName(""), std::nullopt);
}

}  // namespace
}  // namespace px
