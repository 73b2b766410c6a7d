#pragma once

#include <array>
#include <cstdint>

// The 8 x 8 fill patterns of Bar: row y mod 8, bit 7 - (x mod 8), counted on
// whole-screen coordinates so that neighbouring bars join up seamlessly. A set
// bit takes the fill colour, a clear one the background colour 0.
namespace px {

using FillBits = std::array<uint8_t, 8>;

// The predefined patterns EmptyFill (0) to CloseDotFill (11); nullptr for any
// other number.
const FillBits* PredefinedFill(int pattern);

}  // namespace px
