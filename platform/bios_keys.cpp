/*
 * Turns characters, Ctrl+letter pairs and key names into the scan code and character pair of a
 * BiosKey. Characters are looked up in rows of keys with consecutive scan codes, and Ctrl+letter
 * reuses that lookup for its scan code; names have a table of their own. Input that matches
 * nothing gives nullopt.
 */
#include "platform/bios_keys.h"

#include <array>
#include <cstdint>

namespace px {
namespace {

// Scan codes of the main block, set 1, US layout: the unshifted and shifted
// character of each key share the key's code.
struct KeyRow {
  uint8_t first_scan;
  std::string_view plain;
  std::string_view shifted;
};

// A key's place in the string is its distance from first_scan, so both strings of a row must keep
// keyboard order without gaps.
constexpr std::array<KeyRow, 4> kRows = {{
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
}};

struct NamedKey {
  std::string_view name;
  BiosKey key;
};

constexpr std::array<NamedKey, 25> kNamedKeys = {{
    {"enter", {13, 0x1C}}, {"esc", {27, 0x01}}, {"backspace", {8, 0x0E}}, {"tab", {9, 0x0F}},
    {"space", {32, 0x39}}, {"up", {0, 0x48}},   {"down", {0, 0x50}},      {"left", {0, 0x4B}},
    {"right", {0, 0x4D}},  {"home", {0, 0x47}}, {"end", {0, 0x4F}},       {"pgup", {0, 0x49}},
    {"pgdn", {0, 0x51}},   {"ins", {0, 0x52}},  {"del", {0, 0x53}},       {"f1", {0, 0x3B}},
    {"f2", {0, 0x3C}},     {"f3", {0, 0x3D}},   {"f4", {0, 0x3E}},        {"f5", {0, 0x3F}},
    {"f6", {0, 0x40}},     {"f7", {0, 0x41}},   {"f8", {0, 0x42}},        {"f9", {0, 0x43}},
    {"f10", {0, 0x44}},
}};

}  // namespace

std::optional<BiosKey> KeyForChar(char character) {
  const auto code = static_cast<uint8_t>(character);
  // The space bar is in none of the rows.
  if (code == ' ') return BiosKey{code, 0x39};
  for (const KeyRow& row : kRows) {
    for (std::string_view chars : {row.plain, row.shifted}) {
      const size_t at = chars.find(character);
      if (at != std::string_view::npos) {
        // For 'E', the shifted row at 0x10 matches at 2, which gives scan code 0x12.
        return BiosKey{code, static_cast<uint8_t>(row.first_scan + at)};
      }
    }
  }
  return std::nullopt;
}

std::optional<BiosKey> KeyForCtrlLetter(char letter) {
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  if (letter < 'a' || letter > 'z') return std::nullopt;
  // Each letter a to z is in a row, so the result can be read unchecked. 'C' becomes 'c' and gives
  // character 3 with scan code 0x2E.
  const std::optional<BiosKey> key = KeyForChar(letter);
  return BiosKey{static_cast<uint8_t>(letter - 'a' + 1), key->scan_code};
}

std::optional<BiosKey> KeyForName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  return std::nullopt;
}

}  // namespace px
