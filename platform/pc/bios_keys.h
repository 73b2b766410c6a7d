#pragma once

#include <optional>
#include <string_view>

#include "platform/pc/key_queue.h"

// The keys of a US keyboard as the BIOS delivers them (INT 16h function 0:
// AH = scan code, AL = character).
namespace px {

// The keys with a name; those without a character have character 0.
namespace bios {
inline constexpr BiosKey kEnter{13, 0x1C};
inline constexpr BiosKey kEsc{27, 0x01};
inline constexpr BiosKey kBackspace{8, 0x0E};
inline constexpr BiosKey kTab{9, 0x0F};
inline constexpr BiosKey kSpace{32, 0x39};
inline constexpr BiosKey kUp{0, 0x48};
inline constexpr BiosKey kDown{0, 0x50};
inline constexpr BiosKey kLeft{0, 0x4B};
inline constexpr BiosKey kRight{0, 0x4D};
inline constexpr BiosKey kHome{0, 0x47};
inline constexpr BiosKey kEnd{0, 0x4F};
inline constexpr BiosKey kPgUp{0, 0x49};
inline constexpr BiosKey kPgDn{0, 0x51};
inline constexpr BiosKey kIns{0, 0x52};
inline constexpr BiosKey kDel{0, 0x53};
inline constexpr BiosKey kF1{0, 0x3B};
inline constexpr BiosKey kF2{0, 0x3C};
inline constexpr BiosKey kF3{0, 0x3D};
inline constexpr BiosKey kF4{0, 0x3E};
inline constexpr BiosKey kF5{0, 0x3F};
inline constexpr BiosKey kF6{0, 0x40};
inline constexpr BiosKey kF7{0, 0x41};
inline constexpr BiosKey kF8{0, 0x42};
inline constexpr BiosKey kF9{0, 0x43};
inline constexpr BiosKey kF10{0, 0x44};
}  // namespace bios

// A printable ASCII character (32..126) with the scan code of the key that
// types it; nullopt for anything else.
std::optional<BiosKey> KeyForChar(char character);

// Ctrl+letter: character 1..26 with the letter's scan code.
std::optional<BiosKey> KeyForCtrlLetter(char letter);

// The keys of namespace bios by the names scripts give them: enter, esc,
// backspace, tab, space, up, down, left, right, home, end, pgup, pgdn, ins,
// del, f1..f10, ctrl+a..ctrl+z (lower case).
std::optional<BiosKey> KeyForName(std::string_view name);

}  // namespace px
