#pragma once

#include <optional>
#include <string_view>

#include "platform/key_queue.h"

// The keys of a US keyboard as the BIOS delivers them (INT 16h function 0:
// AH = scan code, AL = character).
namespace px {

// A printable ASCII character (32..126) with the scan code of the key that
// types it; nullopt for anything else.
std::optional<BiosKey> KeyForChar(char character);

// Ctrl+letter: character 1..26 with the letter's scan code.
std::optional<BiosKey> KeyForCtrlLetter(char letter);

// The keys with a name: enter, esc, backspace, tab, space, up, down, left,
// right, home, end, pgup, pgdn, ins, del, f1..f10 (lower case). Keys without
// a character have character 0.
std::optional<BiosKey> KeyForName(std::string_view name);

}  // namespace px
