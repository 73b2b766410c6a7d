#include "platform/pc/graphics_modes.h"

#include "platform/dos/ascii.h"

namespace px {
namespace {

using Palette = std::array<uint32_t, 16>;

// EGA/VGA default palette registers 0,1,2,3,4,5,20,7,56..63 as 0xRRGGBB.
constexpr Palette kEgaColours = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The four CGA palettes of the 320-wide modes; colour 0 is the (black) background.
constexpr Palette kCgaC0 = {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55};
constexpr Palette kCgaC1 = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
constexpr Palette kCgaC2 = {0x000000, 0x00AA00, 0xAA0000, 0xAA5500};
constexpr Palette kCgaC3 = {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA};

constexpr Palette kMono = {0x000000, 0xFFFFFF};

// EGA64Hi: black, light cyan, light magenta, white, as a 64 KB EGA showed
// attributes 0 to 3 in mode 10h.
constexpr Palette kEga64Hi = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

constexpr ModeInfo kModes[] = {
    {kCGA, kCGAC0, 320, 200, 4, PixelLayout::kPacked2, kCgaC0},
    {kCGA, kCGAC1, 320, 200, 4, PixelLayout::kPacked2, kCgaC1},
    {kCGA, kCGAC2, 320, 200, 4, PixelLayout::kPacked2, kCgaC2},
    {kCGA, kCGAC3, 320, 200, 4, PixelLayout::kPacked2, kCgaC3},
    {kCGA, kCGAHi, 640, 200, 2, PixelLayout::kMono1, kMono},
    {kMCGA, kMCGAC0, 320, 200, 4, PixelLayout::kPacked2, kCgaC0},
    {kMCGA, kMCGAC1, 320, 200, 4, PixelLayout::kPacked2, kCgaC1},
    {kMCGA, kMCGAC2, 320, 200, 4, PixelLayout::kPacked2, kCgaC2},
    {kMCGA, kMCGAC3, 320, 200, 4, PixelLayout::kPacked2, kCgaC3},
    {kMCGA, kMCGAMed, 640, 200, 2, PixelLayout::kMono1, kMono},
    {kMCGA, kMCGAHi, 640, 480, 2, PixelLayout::kMono1, kMono},
    {kEGA, kEGALo, 640, 200, 16, PixelLayout::kPlanes4, kEgaColours},
    {kEGA, kEGAHi, 640, 350, 16, PixelLayout::kPlanes4, kEgaColours},
    {kEGA64, kEGA64Lo, 640, 200, 16, PixelLayout::kPlanes4, kEgaColours},
    {kEGA64, kEGA64Hi, 640, 350, 4, PixelLayout::kPlanes2, kEga64Hi},
    {kEGAMono, kEGAMonoHi, 640, 350, 2, PixelLayout::kMono1, kMono},
    {kHercMono, kHercMonoHi, 720, 348, 2, PixelLayout::kMono1, kMono},
    {kATT400, kATT400C0, 320, 200, 4, PixelLayout::kPacked2, kCgaC0},
    {kATT400, kATT400C1, 320, 200, 4, PixelLayout::kPacked2, kCgaC1},
    {kATT400, kATT400C2, 320, 200, 4, PixelLayout::kPacked2, kCgaC2},
    {kATT400, kATT400C3, 320, 200, 4, PixelLayout::kPacked2, kCgaC3},
    {kATT400, kATT400Med, 640, 200, 2, PixelLayout::kMono1, kMono},
    {kATT400, kATT400Hi, 640, 400, 2, PixelLayout::kMono1, kMono},
    {kVGA, kVGALo, 640, 200, 16, PixelLayout::kPlanes4, kEgaColours},
    {kVGA, kVGAMed, 640, 350, 16, PixelLayout::kPlanes4, kEgaColours},
    {kVGA, kVGAHi, 640, 480, 16, PixelLayout::kPlanes4, kEgaColours},
    {kPC3270, kPC3270Hi, 720, 350, 2, PixelLayout::kMono1, kMono},
};

struct AdapterEntry {
  Adapter adapter;
  std::string_view name;
  DetectedMode detected;
  // Bit per BGI driver number: the drivers whose modes the adapter can show.
  unsigned drivers;
};

constexpr unsigned Bit(int driver) { return 1u << driver; }

// What each card could show. The EGA and VGA BIOS keep the CGA graphics
// modes (4, 5, 6); a VGA also has the MCGA modes (6, 11h, 13h) and every EGA
// colour mode, but not the monochrome mode 0Fh, which needs a mono monitor.
// The EGA driver stands for a card with 256 KB; a 64 KB card is driven only
// as EGA64 (its 640 x 350 mode has four colours). The AT&T 6300 board is a CGA
// with an extra 640 x 400 mode. Hercules, EGA mono and the 3270 PC show only
// their own modes.
constexpr AdapterEntry kAdapters[] = {
    {Adapter::kCga, "cga", {kCGA, kCGAHi}, Bit(kCGA)},
    {Adapter::kMcga, "mcga", {kMCGA, kMCGAHi}, Bit(kCGA) | Bit(kMCGA)},
    {Adapter::kEga, "ega", {kEGA, kEGAHi}, Bit(kCGA) | Bit(kEGA) | Bit(kEGA64)},
    {Adapter::kEga64, "ega64", {kEGA64, kEGA64Hi}, Bit(kCGA) | Bit(kEGA64)},
    {Adapter::kEgaMono, "egamono", {kEGAMono, kEGAMonoHi}, Bit(kEGAMono)},
    {Adapter::kHerc, "herc", {kHercMono, kHercMonoHi}, Bit(kHercMono)},
    {Adapter::kAtt400, "att400", {kATT400, kATT400Hi}, Bit(kCGA) | Bit(kATT400)},
    {Adapter::kVga,
     "vga",
     {kVGA, kVGAHi},
     Bit(kCGA) | Bit(kMCGA) | Bit(kEGA) | Bit(kEGA64) | Bit(kVGA)},
    {Adapter::kPc3270, "pc3270", {kPC3270, kPC3270Hi}, Bit(kPC3270)},
};

const AdapterEntry& EntryOf(Adapter adapter) {
  for (const auto& entry : kAdapters) {
    if (entry.adapter == adapter) return entry;
  }
  return kAdapters[0];
}

}  // namespace

const ModeInfo* FindMode(int driver, int mode) {
  for (const auto& info : kModes) {
    if (info.driver == driver && info.mode == mode) return &info;
  }
  return nullptr;
}

std::optional<Adapter> AdapterFromName(std::string_view name) {
  for (const auto& entry : kAdapters) {
    if (SameIgnoringCase(name, entry.name)) return entry.adapter;
  }
  return std::nullopt;
}

std::string_view AdapterName(Adapter adapter) { return EntryOf(adapter).name; }

std::string AdapterNames(std::string_view last_separator, std::optional<Adapter> default_adapter) {
  std::string names;
  for (const auto& entry : kAdapters) {
    if (!names.empty()) names += &entry == std::end(kAdapters) - 1 ? last_separator : ", ";
    names += entry.name;
    if (entry.adapter == default_adapter) names += " (the default)";
  }
  return names;
}

bool AdapterShows(Adapter adapter, int driver, int mode) {
  if (FindMode(driver, mode) == nullptr) return false;
  return (EntryOf(adapter).drivers & Bit(driver)) != 0;
}

DetectedMode DetectAdapter(Adapter adapter) { return EntryOf(adapter).detected; }

}  // namespace px
