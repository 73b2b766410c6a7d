#pragma once

#include <array>
#include <cstdint>

// The 8 x 8 bitmap font of the PC character set that OutTextXY draws.
namespace px {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 8;

// The eight rows of a character, top row first; bit 7 is the leftmost pixel.
const std::array<uint8_t, 8>& Glyph8x8(uint8_t code);

}  // namespace px
