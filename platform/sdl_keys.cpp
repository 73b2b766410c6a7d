/*
 * Turns SDL keyboard input into BIOS keys by two routes. KeyForKeyDown handles named keys and
 * Ctrl+letter, and KeysForText handles typed characters. A printable key therefore gives nullopt
 * on key-down, and its character is picked up from the text input.
 */
#include "platform/sdl_keys.h"

#include <string_view>

#include "platform/bios_keys.h"

namespace px {
namespace {

const char* NameOf(SDL_Keycode key, bool numlock) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "enter";
    case SDLK_ESCAPE: return "esc";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_TAB: return "tab";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    case SDLK_PAGEUP: return "pgup";
    case SDLK_PAGEDOWN: return "pgdn";
    case SDLK_INSERT: return "ins";
    case SDLK_DELETE: return "del";
    case SDLK_F1: return "f1";
    case SDLK_F2: return "f2";
    case SDLK_F3: return "f3";
    case SDLK_F4: return "f4";
    case SDLK_F5: return "f5";
    case SDLK_F6: return "f6";
    case SDLK_F7: return "f7";
    case SDLK_F8: return "f8";
    case SDLK_F9: return "f9";
    case SDLK_F10: return "f10";
    default: break;
  }
  // With NumLock on the keypad types digits, which come as text.
  if (numlock) return nullptr;
  // Without NumLock the keypad moves the cursor. Keypad 5 has no entry, so it gives no key.
  switch (key) {
    case SDLK_KP_8: return "up";
    case SDLK_KP_2: return "down";
    case SDLK_KP_4: return "left";
    case SDLK_KP_6: return "right";
    case SDLK_KP_7: return "home";
    case SDLK_KP_1: return "end";
    case SDLK_KP_9: return "pgup";
    case SDLK_KP_3: return "pgdn";
    case SDLK_KP_0: return "ins";
    case SDLK_KP_PERIOD: return "del";
    default: return nullptr;
  }
}

}  // namespace

std::optional<BiosKey> KeyForKeyDown(const SDL_Keysym& keysym) {
  const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  // Tested before Ctrl, so Ctrl+Alt+letter gives no control key.
  if (alt) return std::nullopt;
  // SDL's letter codes run in sequence: SDLK_c is SDLK_a + 2, which gives 'c'. Ctrl with any other
  // key goes on to the name lookup.
  if (ctrl && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
    return KeyForCtrlLetter(static_cast<char>('a' + (keysym.sym - SDLK_a)));
  }
  const char* name = NameOf(keysym.sym, (keysym.mod & KMOD_NUM) != 0);
  if (name == nullptr) return std::nullopt;
  return KeyForName(name);
}

std::vector<BiosKey> KeysForText(const char* utf8) {
  std::vector<BiosKey> keys;
  // Goes byte by byte: "é" is looked up as 0xC3 and then 0xA9, and bytes without a key are
  // skipped. The pointer must not be null.
  for (const char c : std::string_view(utf8)) {
    if (const std::optional<BiosKey> key = KeyForChar(c)) keys.push_back(*key);
  }
  return keys;
}

}  // namespace px
