#pragma once

#include <optional>
#include <string_view>

#include "platform/pc/key_queue.h"

// The browser's keyboard as the BIOS keyboard. A KeyboardEvent names its key
// (its "key" field): a printable character, or a name such as "Enter" or
// "ArrowUp"; one keydown gives one BIOS key.
namespace px {

struct WebKeyModifiers {
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// The key of a keydown: printable ASCII characters, Enter, Esc, Backspace,
// Tab, the cursor and editing keys, F1..F10 and Ctrl+letter; nullopt for
// modifier keys, keys the BIOS of the time had not, characters outside ASCII
// and anything typed with Alt or Meta (the browser's and the desktop's own).
std::optional<BiosKey> KeyForKeyboardEvent(std::string_view key, WebKeyModifiers modifiers);

}  // namespace px
