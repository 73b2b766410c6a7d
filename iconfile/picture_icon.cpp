#include "iconfile/picture_icon.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <string_view>

#include "platform/dos/ascii.h"
#include "platform/pc/graphics_modes.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

const char* const kDescriptionKeyword = "Description";

std::string HexColour(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

std::string At(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

int Nearest(const std::array<uint32_t, 16>& palette, uint32_t rgb) {
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int c = 0; c < 16; ++c) {
    int distance = 0;
    for (int shift : {16, 8, 0}) {
      const int d =
          static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((palette[c] >> shift) & 0xFF);
      distance += d * d;
    }
    if (distance < best_distance) {
      best = c;
      best_distance = distance;
    }
  }
  return best;
}

// What a pixel becomes: its colour number, and whether that is the nearest
// colour rather than its own; found false when it is none of the 16.
struct PixelColour {
  uint8_t colour = 0;
  bool moved = false;
  bool found = true;
};

// The first pixel of a block of scale x scale that differs from the block's
// top left pixel, or false when every block is one colour.
bool FirstMixedBlock(const std::vector<uint8_t>& colours, int width, int height, int scale,
                     int* mixed_x, int* mixed_y) {
  for (int y = 0; y < height; ++y) {
    const int top = y - y % scale;
    for (int x = 0; x < width; ++x) {
      const int left = x - x % scale;
      if (colours[static_cast<size_t>(y) * width + x] !=
          colours[static_cast<size_t>(top) * width + left]) {
        *mixed_x = x;
        *mixed_y = y;
        return true;
      }
    }
  }
  return false;
}

// The 16 colours of every ICS file: the EGA and VGA palette.
const std::array<uint32_t, 16>& IcsPalette() { return FindMode(kVGA, kVGAHi)->palette; }

// The largest enlargement every block agrees with that leaves 2 cells; 1 when
// there is none.
int FoundScale(const std::vector<uint8_t>& colours, int width, int height) {
  int mixed_x = 0;
  int mixed_y = 0;
  for (int k = std::min(width, height) / 2; k >= 2; --k) {
    if (width % k == 0 && height % k == 0 &&
        !FirstMixedBlock(colours, width, height, k, &mixed_x, &mixed_y)) {
      return k;
    }
  }
  return 1;
}

// What a pixel of alpha and colour rgb becomes.
PixelColour ColourOf(const std::array<uint32_t, 16>& palette, uint8_t alpha, uint32_t rgb,
                     bool nearest) {
  if (alpha < 128) return PixelColour{0, false, true};
  const auto* const exact = std::find(palette.begin(), palette.end(), rgb);
  if (exact != palette.end()) return PixelColour{static_cast<uint8_t>(exact - palette.begin())};
  if (nearest) return PixelColour{static_cast<uint8_t>(Nearest(palette, rgb)), true, true};
  return PixelColour{0, false, false};
}

// Every pixel's colour number, row by row, with the pixels moved to their
// nearest colour counted in icon->changed; icon->error names the first pixel
// that is none of the 16 colours.
std::vector<uint8_t> ColourNumbers(const RgbaPicture& picture, bool nearest, ImportedIcon* icon) {
  const std::array<uint32_t, 16>& palette = IcsPalette();
  // A palette picture's entries are matched once each, not once a pixel.
  std::vector<PixelColour> entries;
  for (uint32_t argb : picture.palette) {
    entries.push_back(ColourOf(palette, argb >> 24, argb & 0xFFFFFF, nearest));
  }
  std::vector<uint8_t> colours(static_cast<size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const size_t at = static_cast<size_t>(y) * picture.width + x;
      const PixelColour pixel =
          picture.indexed() ? entries[picture.indexes[at]]
                            : ColourOf(palette, picture.AlphaAt(x, y), picture.At(x, y), nearest);
      if (!pixel.found) {
        icon->error = "pixel " + At(x, y) + " is " + HexColour(picture.At(x, y)) +
                      ", none of the 16 colours (--nearest takes the nearest)";
        return {};
      }
      colours[at] = pixel.colour;
      if (pixel.moved) ++icon->changed;
    }
  }
  return colours;
}

}  // namespace

std::string PictureDescription(const RgbaPicture& picture) {
  for (const PngText& text : picture.texts) {
    if (text.keyword == kDescriptionKeyword) return text.text;
  }
  return {};
}

ImportedIcon IconFromPicture(const RgbaPicture& picture, int scale, bool nearest) {
  ImportedIcon icon;
  const int width = picture.width;
  const int height = picture.height;
  const std::vector<uint8_t> colours = ColourNumbers(picture, nearest, &icon);
  if (icon.error) return icon;

  int mixed_x = 0;
  int mixed_y = 0;
  if (scale == 0) {
    scale = FoundScale(colours, width, height);
  } else if (width % scale != 0 || height % scale != 0) {
    icon.error = std::to_string(width) + " x " + std::to_string(height) +
                 " pixels is no enlargement by " + std::to_string(scale);
    return icon;
  } else if (FirstMixedBlock(colours, width, height, scale, &mixed_x, &mixed_y)) {
    icon.error = "pixel " + At(mixed_x, mixed_y) + " differs from its block of " +
                 std::to_string(scale) + " x " + std::to_string(scale) + ": no enlargement by " +
                 std::to_string(scale);
    return icon;
  }

  const int cells_wide = width / scale;
  const int cells_high = height / scale;
  if (cells_wide < 2 || cells_wide > kGridCells || cells_high < 2 || cells_high > kGridCells) {
    icon.error = std::to_string(width) + " x " + std::to_string(height) + " pixels" +
                 (scale > 1 ? " enlarged by " + std::to_string(scale) : std::string()) + " is " +
                 std::to_string(cells_wide) + " x " + std::to_string(cells_high) +
                 " cells; an icon has 2 to 50 each way";
    return icon;
  }
  icon.scale = scale;
  icon.record.icon.set_size(cells_wide, cells_high);
  for (int r = 1; r <= cells_high; ++r) {
    for (int c = 1; c <= cells_wide; ++c) {
      icon.record.icon.set_cell(
          c, r, colours[static_cast<size_t>((r - 1) * scale) * width + (c - 1) * scale]);
    }
  }
  return icon;
}

// What every refusal of a name says a name may be.
constexpr std::string_view kNameRule =
    "; a name is 1 to 8 characters, its dots removed, without \"/\" or control characters "
    "(--name=NAME gives one)";

std::string IconNameFor(const std::string& given, std::string* reason) {
  std::string name = given;
  const std::string upper = AsciiUpperCase(name);
  if (upper.ends_with(".PNG")) name.resize(name.size() - 4);
  name = StripChar(name, 'A', '.');
  // The icon is a file of the output folder: a name that is a path (with
  // its dots removed, "../x" is "/x") is refused.
  if (name.find_first_of("/\\") != std::string::npos) {
    *reason = "the name \"" + name + "\" is a path, not a file name in the output folder" +
              std::string(kNameRule);
    return {};
  }
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      *reason =
          "the name \"" + name + "\" holds a character a file name cannot" + std::string(kNameRule);
      return {};
    }
  }
  if (name.empty()) {
    *reason = "no name to give the icon" + std::string(kNameRule);
    return {};
  }
  if (name.size() > kIconNameLimit) {
    *reason = "the name \"" + name + "\" is " + std::to_string(name.size()) + " characters long" +
              std::string(kNameRule);
    return {};
  }
  return name;
}

}  // namespace px
