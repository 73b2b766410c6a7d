#pragma once

#include <string>
#include <string_view>
#include <vector>

// Member names: the key members are found by, and the name of the file a
// member is extracted to. They come from the library, so they are outside
// input like any other bytes of it.
namespace px {

// The icon name table as a set members are looked up in: a member is
// requested when its stored name equals one of the names, the whole name,
// exactly, case included. A binary search a member, however many names: a
// few comparisons of at most 12 bytes, no hash of every member's name.
class RequestedNames {
 public:
  explicit RequestedNames(const std::vector<std::string>& names);
  bool Contains(std::string_view name) const;

 private:
  std::vector<std::string> names_;  // sorted, each once
};

// True when name may be written as a file in the current directory: not
// empty, not "." or "..", and holding no '/', '\\' or NUL.
bool PlainFileName(std::string_view name);

// The name in double quotes, for messages: bytes outside 32 to 126 (and the
// quote and backslash) are shown as \xNN, so nothing unprintable reaches the
// console.
std::string QuotedName(std::string_view name);

}  // namespace px
