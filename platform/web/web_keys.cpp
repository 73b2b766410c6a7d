/*
 * Sorts a browser key by its length: a single byte is a character and is looked up directly, while
 * anything else is searched for in a table that gives the name KeyForName takes.
 */
#include "platform/web/web_keys.h"

#include "platform/pc/bios_keys.h"

namespace px {
namespace {

struct WebName {
  std::string_view web;   // KeyboardEvent.key
  std::string_view bios;  // the name KeyForName knows
};

constexpr WebName kWebNames[] = {
    {"Enter", "enter"},
    {"Escape", "esc"},
    {"Backspace", "backspace"},
    {"Tab", "tab"},
    {"ArrowUp", "up"},
    {"ArrowDown", "down"},
    {"ArrowLeft", "left"},
    {"ArrowRight", "right"},
    {"Home", "home"},
    {"End", "end"},
    {"PageUp", "pgup"},
    {"PageDown", "pgdn"},
    {"Insert", "ins"},
    {"Delete", "del"},
    {"F1", "f1"},
    {"F2", "f2"},
    {"F3", "f3"},
    {"F4", "f4"},
    {"F5", "f5"},
    {"F6", "f6"},
    {"F7", "f7"},
    {"F8", "f8"},
    {"F9", "f9"},
    {"F10", "f10"},
};

}  // namespace

std::optional<BiosKey> KeyForKeyboardEvent(std::string_view key, WebKeyModifiers modifiers) {
  if (modifiers.alt || modifiers.meta) return std::nullopt;
  // The size counts UTF-8 bytes, so "é" has size 2, goes to the table and matches nothing, as does
  // an empty string.
  if (key.size() == 1) {
    return modifiers.ctrl ? KeyForCtrlLetter(key[0]) : KeyForChar(key[0]);
  }
  // With Ctrl too, as on the desktop.
  for (const WebName& name : kWebNames) {
    if (name.web == key) return KeyForName(name.bios);
  }
  return std::nullopt;
}

}  // namespace px
