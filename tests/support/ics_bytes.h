#pragma once

#include <cstdint>
#include <vector>

// An ICS file for process tests: width and height (16-bit), an empty
// description, every cell of the 50 x 50 one colour.
namespace px::testing {

inline std::vector<uint8_t> OneColourIcs(uint8_t width, uint8_t height, uint8_t colour) {
  std::vector<uint8_t> bytes(2530, colour);
  bytes[0] = width;
  bytes[1] = 0;
  bytes[2] = height;
  bytes[3] = 0;
  bytes[4] = 0;  // description length
  return bytes;
}

}  // namespace px::testing
