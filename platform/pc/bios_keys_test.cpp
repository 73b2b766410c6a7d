/*
 * Checks the key lookups against literal AX words, so that character and scan code are compared in
 * one go. Word packs a lookup's result into that form, and the tables of cases cover plain,
 * shifted, named and Ctrl keys along with input that must be refused.
 */
#include "platform/pc/bios_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace px {
namespace {

// A key as INT 16h returns it in AX: scan code high, character low.
int Word(const std::optional<BiosKey>& key) {
  // For 'a' this is 0x1E << 8 | 0x61 = 0x1E61. A missing key gives -1, which no pair of bytes can
  // produce.
  return key ? key->scan_code << 8 | key->character : -1;
}

TEST(BiosKeys, PrintableCharactersCarryTheScanCodeOfTheirKey) {
  const std::vector<std::pair<char, int>> cases = {
      {'a', 0x1E61}, {'A', 0x1E41}, {'q', 0x1071}, {'z', 0x2C7A}, {'M', 0x324D}, {'1', 0x0231},
      {'!', 0x0221}, {'0', 0x0B30}, {')', 0x0B29}, {'-', 0x0C2D}, {'=', 0x0D3D}, {'[', 0x1A5B},
      {'}', 0x1B7D}, {';', 0x273B}, {'"', 0x2822}, {'`', 0x2960}, {'~', 0x297E}, {'\\', 0x2B5C},
      {',', 0x332C}, {'?', 0x353F}, {' ', 0x3920},
  };
  for (const auto& [character, word] : cases) {
    EXPECT_EQ(Word(KeyForChar(character)), word) << character;
  }
  // Control characters have no table entry, even where a named key such as tab produces one;
  // '\x80' lies just past the table's end.
  for (char bad : {'\0', '\n', '\t', '\x7F', '\x80'}) EXPECT_FALSE(KeyForChar(bad).has_value());
}

TEST(BiosKeys, NamedKeys) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"enter", 0x1C0D}, {"esc", 0x011B},    {"backspace", 0x0E08}, {"tab", 0x0F09},
      {"up", 0x4800},    {"down", 0x5000},   {"left", 0x4B00},      {"right", 0x4D00},
      {"home", 0x4700},  {"end", 0x4F00},    {"pgup", 0x4900},      {"pgdn", 0x5100},
      {"ins", 0x5200},   {"del", 0x5300},    {"f1", 0x3B00},        {"f2", 0x3C00},
      {"f3", 0x3D00},    {"f4", 0x3E00},     {"f5", 0x3F00},        {"f6", 0x4000},
      {"f7", 0x4100},    {"f8", 0x4200},     {"f9", 0x4300},        {"f10", 0x4400},
      {"space", 0x3920}, {"ctrl+z", 0x2C1A}, {"ctrl+y", 0x1519},
  };
  for (const auto& [name, word] : cases) EXPECT_EQ(Word(KeyForName(name)), word) << name;
  EXPECT_FALSE(KeyForName("f11").has_value());
  // Names are compared exactly, case included.
  EXPECT_FALSE(KeyForName("Enter").has_value());
  // The first is too short and the last too long for the ctrl+ branch; "ctrl+1" enters it but is
  // refused as not a letter.
  for (const char* bad : {"ctrl+", "ctrl+1", "ctrl+zz"}) EXPECT_FALSE(KeyForName(bad)) << bad;
}

TEST(BiosKeys, CtrlLetterIsOneToTwentySixWithTheLetterScanCode) {
  EXPECT_EQ(Word(KeyForCtrlLetter('a')), 0x1E01);
  // An upper case letter gives the same key as its lower case form.
  EXPECT_EQ(Word(KeyForCtrlLetter('C')), 0x2E03);
  EXPECT_EQ(Word(KeyForCtrlLetter('z')), 0x2C1A);
  EXPECT_FALSE(KeyForCtrlLetter('1').has_value());
}

}  // namespace
}  // namespace px
