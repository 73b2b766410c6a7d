#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Byte fixtures for librarian tests: ICN files and libraries built by hand.
namespace px::testing {

// An ICN file: width, height, name (capacity 12), description (capacity 25),
// image size, then image_size bytes. The bytes after the used length of the
// two text fields are filled with a pattern, so a copy that drops them shows.
inline std::vector<uint8_t> MakeIcn(std::string_view name, std::string_view description,
                                    uint32_t image_size, uint8_t seed = 1) {
  std::vector<uint8_t> icn(47 + image_size);
  icn[0] = 30;                                                              // width, 16-bit
  icn[2] = 25;                                                              // height, 16-bit
  for (size_t i = 4; i < 43; ++i) icn[i] = static_cast<uint8_t>(0xA0 + i);  // leftovers
  icn[4] = static_cast<uint8_t>(std::min<size_t>(name.size(), 12));         // name length
  for (size_t i = 0; i < name.size() && i < 12; ++i) icn[5 + i] = static_cast<uint8_t>(name[i]);
  icn[17] = static_cast<uint8_t>(std::min<size_t>(description.size(), 25));  // description length
  for (size_t i = 0; i < description.size() && i < 25; ++i) {
    icn[18 + i] = static_cast<uint8_t>(description[i]);
  }
  icn[43] = static_cast<uint8_t>(image_size);  // image size, 32-bit
  icn[44] = static_cast<uint8_t>(image_size >> 8);
  icn[45] = static_cast<uint8_t>(image_size >> 16);
  icn[46] = static_cast<uint8_t>(image_size >> 24);
  for (size_t i = 47; i < icn.size(); ++i) icn[i] = static_cast<uint8_t>(seed + i * 7);
  return icn;
}

// The 13-byte library header: length 10, "TILE VLT 1", the member count.
inline std::vector<uint8_t> LibraryHeaderBytes(uint16_t count) {
  std::vector<uint8_t> bytes = {10, 'T', 'I', 'L', 'E', ' ', 'V', 'L', 'T', ' ', '1'};
  bytes.push_back(static_cast<uint8_t>(count));
  bytes.push_back(static_cast<uint8_t>(count >> 8));
  return bytes;
}

// A library holding the members back to back, its count their number.
inline std::vector<uint8_t> MakeLibrary(const std::vector<std::vector<uint8_t>>& members) {
  std::vector<uint8_t> bytes = LibraryHeaderBytes(static_cast<uint16_t>(members.size()));
  for (const auto& member : members) bytes.insert(bytes.end(), member.begin(), member.end());
  return bytes;
}

inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace px::testing
