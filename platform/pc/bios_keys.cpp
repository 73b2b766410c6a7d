/*
 * Turns characters, Ctrl+letter pairs and key names into BIOS keys. Four keyboard rows are
 * expanded at compile time into a scan code table indexed by character, which KeyForChar reads.
 * KeyForCtrlLetter takes its scan code from KeyForChar, and KeyForName passes ctrl+ names on to it
 * and searches a list for the others.
 */
#include "platform/pc/bios_keys.h"

#include <array>
#include <cstdint>

#include "platform/dos/ascii.h"

namespace px {
namespace {

// Scan codes of the main block, set 1, US layout: the unshifted and shifted
// character of each key share the key's code.
struct KeyRow {
  // The key at position i of either string has scan code first_scan + i, so the order of the
  // characters matters.
  uint8_t first_scan;
  std::string_view plain;
  std::string_view shifted;
};

constexpr std::array<KeyRow, 4> kRows = {{
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
}};

// The scan code of each printable character, 0 for the others.
constexpr std::array<uint8_t, 128> kScanOfChar = [] {
  std::array<uint8_t, 128> scan{};
  scan[' '] = bios::kSpace.scan_code;
  for (const KeyRow& row : kRows) {
    for (std::string_view chars : {row.plain, row.shifted}) {
      for (size_t i = 0; i < chars.size(); ++i) {
        // For example 'c' is at index 3 of the last row, giving 0x2B + 3 = 0x2E, and 'C' in the
        // shifted string gets the same code.
        scan[static_cast<uint8_t>(chars[i])] = static_cast<uint8_t>(row.first_scan + i);
      }
    }
  }
  return scan;
}();

struct NamedKey {
  std::string_view name;
  BiosKey key;
};

constexpr NamedKey kNamedKeys[] = {
    {"enter", bios::kEnter}, {"esc", bios::kEsc},     {"backspace", bios::kBackspace},
    {"tab", bios::kTab},     {"space", bios::kSpace}, {"up", bios::kUp},
    {"down", bios::kDown},   {"left", bios::kLeft},   {"right", bios::kRight},
    {"home", bios::kHome},   {"end", bios::kEnd},     {"pgup", bios::kPgUp},
    {"pgdn", bios::kPgDn},   {"ins", bios::kIns},     {"del", bios::kDel},
    {"f1", bios::kF1},       {"f2", bios::kF2},       {"f3", bios::kF3},
    {"f4", bios::kF4},       {"f5", bios::kF5},       {"f6", bios::kF6},
    {"f7", bios::kF7},       {"f8", bios::kF8},       {"f9", bios::kF9},
    {"f10", bios::kF10},
};

}  // namespace

std::optional<BiosKey> KeyForChar(char character) {
  const auto code = static_cast<uint8_t>(character);
  // The unsigned code keeps '\x80' from being a negative index, and the size test must come before
  // the lookup.
  if (code >= kScanOfChar.size() || kScanOfChar[code] == 0) return std::nullopt;
  return BiosKey{code, kScanOfChar[code]};
}

std::optional<BiosKey> KeyForCtrlLetter(char letter) {
  letter = AsciiLower(letter);
  if (letter < 'a' || letter > 'z') return std::nullopt;
  const std::optional<BiosKey> key = KeyForChar(letter);
  // Only 'a' to 'z' get here and all have table entries, so key holds a value. 'C' becomes 'c',
  // then character 3 with scan code 0x2E.
  return BiosKey{static_cast<uint8_t>(letter - 'a' + 1), key->scan_code};
}

std::optional<BiosKey> KeyForName(std::string_view name) {
  // The exact length guarantees that name[5] exists; "ctrl+zz" falls through to the list and is
  // not found.
  if (name.size() == 6 && name.starts_with("ctrl+")) return KeyForCtrlLetter(name[5]);
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  return std::nullopt;
}

}  // namespace px
