/*
 * Checks KeyForKeyboardEvent against a table of key names and modifiers, each with the scan code
 * and character expected as one number. The rows cover characters, named keys, Ctrl combinations
 * and input that must give no key.
 */
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

namespace px {
namespace {

// A key as INT 16h returns it in AX: scan code high, character low; -1 none.
int Word(const std::optional<BiosKey>& key) {
  // The shift binds tighter than the or: scan code 0x1E and character 0x61 make 0x1E61. A real key
  // stays within 16 bits, so -1 cannot be mistaken for one.
  return key ? key->scan_code << 8 | key->character : -1;
}

TEST(KeyForKeyboardEvent, EachKeyAsTheBiosGivesIt) {
  struct Case {
    const char* key;
    WebKeyModifiers modifiers;
    int word;
  };
  constexpr WebKeyModifiers kCtrl{.ctrl = true};
  const Case cases[] = {
      {"a", {}, 0x1E61},
      {"A", {}, 0x1E41},
      {"s", {}, 0x1F73},
      {"1", {}, 0x0231},
      {"+", {}, 0x0D2B},
      {"-", {}, 0x0C2D},
      {" ", {}, 0x3920},
      {"~", {}, 0x297E},
      {"Enter", {}, 0x1C0D},
      {"Escape", {}, 0x011B},
      {"Backspace", {}, 0x0E08},
      {"Tab", {}, 0x0F09},
      {"ArrowUp", {}, 0x4800},
      {"ArrowDown", {}, 0x5000},
      {"ArrowLeft", {}, 0x4B00},
      {"ArrowRight", {}, 0x4D00},
      {"Home", {}, 0x4700},
      {"End", {}, 0x4F00},
      {"PageUp", {}, 0x4900},
      {"PageDown", {}, 0x5100},
      {"Insert", {}, 0x5200},
      {"Delete", {}, 0x5300},
      {"F1", {}, 0x3B00},
      {"F10", {}, 0x4400},
      {"z", kCtrl, 0x2C1A},
      {"Z", kCtrl, 0x2C1A},
      {"y", kCtrl, 0x1519},
      {"Enter", kCtrl, 0x1C0D},
      // Nothing the BIOS of the time typed, and the browser's own keys.
      {"F11", {}, -1},
      {"F12", {}, -1},
      {"Shift", {}, -1},
      {"Control", {}, -1},
      {"Dead", {}, -1},
      {"Unidentified", {}, -1},
      {"\xc3\xa9", {}, -1},  // é
      {"\x80", {}, -1},
      {"", {}, -1},
      {"1", kCtrl, -1},
      {"s", {.alt = true}, -1},
      {"Enter", {.alt = true}, -1},
      {"c", {.meta = true}, -1},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row, with its
  // key name in the message.
  for (const Case& c : cases) {
    EXPECT_EQ(Word(KeyForKeyboardEvent(c.key, c.modifiers)), c.word) << c.key;
  }
}

}  // namespace
}  // namespace px
