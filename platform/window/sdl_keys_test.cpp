/*
 * Checks both routes from host input to BIOS keys: a table of single presses goes through
 * KeyForKeyDown, and one mixed string through KeysForText. Word packs each result into one int, so
 * that a key, or the lack of one, can be compared with a plain number.
 */
#include "platform/window/private/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// SDL's key codes and modifier bits only: no SDL call, no display.
namespace px {
namespace {

// A key as INT 16h returns it in AX: scan code high, character low; -1 none.
int Word(const std::optional<BiosKey>& key) {
  // The shift binds tighter than the bitwise or, and both tighter than the conditional: scan code
  // 0x1C with character 0x0D gives 0x1C0D.
  return key ? key->scan_code << 8 | key->character : -1;
}

// Fills in just the two fields KeyForKeyDown reads; the others, the scancode among them, stay
// zero.
SDL_Keysym Press(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym keysym{};
  keysym.sym = sym;
  keysym.mod = mod;
  return keysym;
}

// Several rows pin the order of the checks in KeyForKeyDown. Keypad Enter is pressed with NumLock
// on, which must not stop it, and Ctrl+Alt+Del must give nothing although Delete alone has a key.
// Ctrl+Shift+C expects character 3, C being the third letter, so Shift must make no difference.
TEST(KeyForKeyDown, KeysWithoutTextAsTheBiosGivesThem) {
  struct Case {
    const char* what;
    SDL_Keycode sym;
    Uint16 mod;
    int word;
  };
  const Case cases[] = {
      {"enter", SDLK_RETURN, KMOD_NONE, 0x1C0D},
      {"keypad enter", SDLK_KP_ENTER, KMOD_NUM, 0x1C0D},
      {"shift+enter", SDLK_RETURN, KMOD_LSHIFT, 0x1C0D},
      {"esc", SDLK_ESCAPE, KMOD_NONE, 0x011B},
      {"backspace", SDLK_BACKSPACE, KMOD_NONE, 0x0E08},
      {"tab", SDLK_TAB, KMOD_NONE, 0x0F09},
      {"up", SDLK_UP, KMOD_NONE, 0x4800},
      {"down", SDLK_DOWN, KMOD_NONE, 0x5000},
      {"left", SDLK_LEFT, KMOD_NONE, 0x4B00},
      {"right", SDLK_RIGHT, KMOD_NONE, 0x4D00},
      {"home", SDLK_HOME, KMOD_NONE, 0x4700},
      {"end", SDLK_END, KMOD_NONE, 0x4F00},
      {"pgup", SDLK_PAGEUP, KMOD_NONE, 0x4900},
      {"pgdn", SDLK_PAGEDOWN, KMOD_NONE, 0x5100},
      {"ins", SDLK_INSERT, KMOD_NONE, 0x5200},
      {"del", SDLK_DELETE, KMOD_NONE, 0x5300},
      {"f1", SDLK_F1, KMOD_NONE, 0x3B00},
      {"f2", SDLK_F2, KMOD_NONE, 0x3C00},
      {"f3", SDLK_F3, KMOD_NONE, 0x3D00},
      {"f4", SDLK_F4, KMOD_NONE, 0x3E00},
      {"f5", SDLK_F5, KMOD_NONE, 0x3F00},
      {"f6", SDLK_F6, KMOD_NONE, 0x4000},
      {"f7", SDLK_F7, KMOD_NONE, 0x4100},
      {"f8", SDLK_F8, KMOD_NONE, 0x4200},
      {"f9", SDLK_F9, KMOD_NONE, 0x4300},
      {"f10", SDLK_F10, KMOD_NONE, 0x4400},
      {"ctrl+a", SDLK_a, KMOD_LCTRL, 0x1E01},
      {"ctrl+shift+c", SDLK_c, KMOD_RCTRL | KMOD_LSHIFT, 0x2E03},
      {"ctrl+y", SDLK_y, KMOD_LCTRL, 0x1519},
      {"ctrl+z", SDLK_z, KMOD_LCTRL, 0x2C1A},
      // NumLock off: the keypad's cursor and editing keys.
      {"keypad 8", SDLK_KP_8, KMOD_NONE, 0x4800},
      {"keypad 2", SDLK_KP_2, KMOD_NONE, 0x5000},
      {"keypad 4", SDLK_KP_4, KMOD_NONE, 0x4B00},
      {"keypad 6", SDLK_KP_6, KMOD_NONE, 0x4D00},
      {"keypad 7", SDLK_KP_7, KMOD_NONE, 0x4700},
      {"keypad 1", SDLK_KP_1, KMOD_NONE, 0x4F00},
      {"keypad 9", SDLK_KP_9, KMOD_NONE, 0x4900},
      {"keypad 3", SDLK_KP_3, KMOD_NONE, 0x5100},
      {"keypad 0", SDLK_KP_0, KMOD_NONE, 0x5200},
      {"keypad .", SDLK_KP_PERIOD, KMOD_NONE, 0x5300},
      // Nothing: their characters come as text, or the BIOS had no such key,
      // or Alt holds them (Alt+Enter is the window's).
      {"keypad 8, NumLock on", SDLK_KP_8, KMOD_NUM, -1},
      {"a", SDLK_a, KMOD_NONE, -1},
      {"shift+a", SDLK_a, KMOD_LSHIFT, -1},
      {"space", SDLK_SPACE, KMOD_NONE, -1},
      {"ctrl+1", SDLK_1, KMOD_LCTRL, -1},
      {"f11", SDLK_F11, KMOD_NONE, -1},
      {"f12", SDLK_F12, KMOD_NONE, -1},
      {"alt+enter", SDLK_RETURN, KMOD_LALT, -1},
      {"alt+x", SDLK_x, KMOD_RALT, -1},
      {"ctrl+alt+del", SDLK_DELETE, KMOD_LCTRL | KMOD_LALT, -1},
      {"left shift alone", SDLK_LSHIFT, KMOD_LSHIFT, -1},
  };
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the label tells
    // which row failed.
    EXPECT_EQ(Word(KeyForKeyDown(Press(c.sym, c.mod))), c.word) << c.what;
  }
}

TEST(KeysForText, PrintableAsciiOnly) {
  std::vector<int> words;
  // Nine bytes go in and six keys come out, in the order typed. The tab is dropped here because
  // KeyForKeyDown already delivers it, and the two bytes of the accented letter give no key each.
  // The full stop after them shows that the walk goes on past dropped bytes.
  for (const BiosKey& key : KeysForText("aZ 1~\t\xC3\xA9.")) words.push_back(Word(key));
  EXPECT_EQ(words, (std::vector<int>{0x1E61, 0x2C5A, 0x3920, 0x0231, 0x297E, 0x342E}));
  EXPECT_TRUE(KeysForText("").empty());
}

}  // namespace
}  // namespace px
