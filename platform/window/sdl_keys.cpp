/*
 * Turns SDL key presses and typed text into BIOS keys by two routes. KeyForKeyDown answers for
 * Ctrl+letter and for the keys in its tables, and KeysForText for characters that arrive as text.
 * A plain letter gets nothing from the first route, so feeding both does not enter it twice.
 */
#include "platform/window/private/sdl_keys.h"

#include <string_view>

#include "platform/pc/bios_keys.h"

namespace px {
namespace {

struct HostKey {
  SDL_Keycode sym;
  BiosKey key;
};

constexpr HostKey kKeys[] = {
    {SDLK_RETURN, bios::kEnter},  {SDLK_KP_ENTER, bios::kEnter},
    {SDLK_ESCAPE, bios::kEsc},    {SDLK_BACKSPACE, bios::kBackspace},
    {SDLK_TAB, bios::kTab},       {SDLK_UP, bios::kUp},
    {SDLK_DOWN, bios::kDown},     {SDLK_LEFT, bios::kLeft},
    {SDLK_RIGHT, bios::kRight},   {SDLK_HOME, bios::kHome},
    {SDLK_END, bios::kEnd},       {SDLK_PAGEUP, bios::kPgUp},
    {SDLK_PAGEDOWN, bios::kPgDn}, {SDLK_INSERT, bios::kIns},
    {SDLK_DELETE, bios::kDel},    {SDLK_F1, bios::kF1},
    {SDLK_F2, bios::kF2},         {SDLK_F3, bios::kF3},
    {SDLK_F4, bios::kF4},         {SDLK_F5, bios::kF5},
    {SDLK_F6, bios::kF6},         {SDLK_F7, bios::kF7},
    {SDLK_F8, bios::kF8},         {SDLK_F9, bios::kF9},
    {SDLK_F10, bios::kF10},
};

// The keypad's cursor and editing keys, with NumLock off; with it on they
// type digits, which come as text.
constexpr HostKey kKeypadKeys[] = {
    {SDLK_KP_8, bios::kUp},       {SDLK_KP_2, bios::kDown}, {SDLK_KP_4, bios::kLeft},
    {SDLK_KP_6, bios::kRight},    {SDLK_KP_7, bios::kHome}, {SDLK_KP_1, bios::kEnd},
    {SDLK_KP_9, bios::kPgUp},     {SDLK_KP_3, bios::kPgDn}, {SDLK_KP_0, bios::kIns},
    {SDLK_KP_PERIOD, bios::kDel},
};

template <size_t N>
std::optional<BiosKey> Find(const HostKey (&keys)[N], SDL_Keycode sym) {
  for (const HostKey& key : keys) {
    if (key.sym == sym) return key.key;
  }
  return std::nullopt;
}

}  // namespace

std::optional<BiosKey> KeyForKeyDown(const SDL_Keysym& keysym) {
  const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  // Alt is tested before the rest, so Alt+Enter and Ctrl+Alt+Del give nothing although Return and
  // Delete are in kKeys.
  if (alt) return std::nullopt;
  if (ctrl && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
    return KeyForCtrlLetter(static_cast<char>('a' + (keysym.sym - SDLK_a)));
  }
  if (const std::optional<BiosKey> key = Find(kKeys, keysym.sym)) return key;
  // Tested after kKeys, so keypad Enter works whatever NumLock says, while keypad 8 gets past here
  // only with NumLock off.
  if ((keysym.mod & KMOD_NUM) != 0) return std::nullopt;
  return Find(kKeypadKeys, keysym.sym);
}

std::vector<BiosKey> KeysForText(const char* utf8) {
  std::vector<BiosKey> keys;
  // Goes byte by byte up to the terminator, so utf8 must not be null and a multi-byte character
  // reaches KeyForChar in pieces.
  for (const char c : std::string_view(utf8)) {
    if (const std::optional<BiosKey> key = KeyForChar(c)) keys.push_back(*key);
  }
  return keys;
}

}  // namespace px
