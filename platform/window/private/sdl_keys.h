#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/pc/key_queue.h"

// The host keyboard as the BIOS keyboard. SDL reports a key press and the
// text it types as two events; the press gives the keys without a printable
// character, the text gives the printable ones, so every key reaches the
// buffer once.
namespace px {

// Enter, Esc, Backspace, Tab, Ctrl+letter, the cursor and editing keys and
// F1..F10 (also the keypad's with NumLock off); nullopt for keys whose
// character arrives as text, and for keys the BIOS of the time had not.
std::optional<BiosKey> KeyForKeyDown(const SDL_Keysym& keysym);

// The printable ASCII characters of a text event; others are dropped (the PC
// character set has no agreed twin of them here).
std::vector<BiosKey> KeysForText(const char* utf8);

}  // namespace px
