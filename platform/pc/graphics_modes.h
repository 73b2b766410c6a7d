#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The graphics adapters of the old PC, with BGI's published driver and mode
// numbers, and which modes each adapter can show.
namespace px {

// BGI driver numbers.
enum GraphicsDriver : int16_t {
  kDetect = 0,
  kCGA = 1,
  kMCGA = 2,
  kEGA = 3,
  kEGA64 = 4,
  kEGAMono = 5,
  kIBM8514 = 6,
  kHercMono = 7,
  kATT400 = 8,
  kVGA = 9,
  kPC3270 = 10,
};

// BGI mode numbers (per driver).
// clang-format off
enum GraphicsMode : int16_t {
  kCGAC0 = 0, kCGAC1 = 1, kCGAC2 = 2, kCGAC3 = 3, kCGAHi = 4,
  kMCGAC0 = 0, kMCGAC1 = 1, kMCGAC2 = 2, kMCGAC3 = 3, kMCGAMed = 4, kMCGAHi = 5,
  kEGALo = 0, kEGAHi = 1,
  kEGA64Lo = 0, kEGA64Hi = 1,
  kEGAMonoHi = 3,
  kHercMonoHi = 0,
  kATT400C0 = 0, kATT400C1 = 1, kATT400C2 = 2, kATT400C3 = 3, kATT400Med = 4, kATT400Hi = 5,
  kVGALo = 0, kVGAMed = 1, kVGAHi = 2,
  kPC3270Hi = 0,
};
// clang-format on

// How a driver lays out pixels in an image block (GetImage / PutImage).
enum class PixelLayout {
  kPlanes4,  // 16 colours: four plane strips a row, plane 3 first
  kPlanes2,  // EGA64Hi, 4 colours: two plane strips a row, high plane first
  kPacked2,  // 320-wide 4-colour modes: 2 bits a pixel, leftmost in bits 7-6
  kMono1,    // 2 colours: one strip a row
};

struct ModeInfo {
  int16_t driver;
  int16_t mode;
  int16_t width;   // pixels
  int16_t height;  // pixels
  int16_t colors;  // colour count; GetMaxColor is colors - 1
  PixelLayout layout;
  // The colour each colour number showed on the monitor, 0xRRGGBB.
  std::array<uint32_t, 16> palette;
};

// nullptr for a driver and mode pair that does not exist.
const ModeInfo* FindMode(int driver, int mode);

// The adapter the emulated machine carries.
enum class Adapter { kCga, kMcga, kEga, kEga64, kEgaMono, kHerc, kAtt400, kVga, kPc3270 };

// Names as --adapter=NAME takes them: cga, mcga, ega, ega64, egamono, herc,
// att400, vga, pc3270 (any case).
std::optional<Adapter> AdapterFromName(std::string_view name);
std::string_view AdapterName(Adapter adapter);
// Every adapter's name in that order, joined by ", " and last_separator
// before the last: "cga, mcga, ..., vga, pc3270"; " (the default)" after the
// default one's, when given.
std::string AdapterNames(std::string_view last_separator = ", ",
                         std::optional<Adapter> default_adapter = std::nullopt);

// Whether the adapter's real twin could show that driver's mode.
bool AdapterShows(Adapter adapter, int driver, int mode);

// What DetectGraph reports on that adapter: its driver and highest mode.
struct DetectedMode {
  int16_t driver;
  int16_t mode;
};
DetectedMode DetectAdapter(Adapter adapter);

}  // namespace px
