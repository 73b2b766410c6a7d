#pragma once

#include <string>
#include <string_view>
#include <vector>

// Member names: the key members are found by, and the name of the file a
// member is extracted to. They come from the library, so they are outside
// input like any other bytes of it.
namespace px {

// True when a member's stored name equals one of the requested names: the
// whole name, exactly, case included.
bool NameRequested(const std::vector<std::string>& requested, std::string_view name);

// True when name may be written as a file in the current directory: not
// empty, not "." or "..", and holding no '/', '\\' or NUL.
bool PlainFileName(std::string_view name);

// The name in double quotes, for messages: bytes outside 32 to 126 (and the
// quote and backslash) are shown as \xNN, so nothing unprintable reaches the
// console.
std::string QuotedName(std::string_view name);

}  // namespace px
