/*
 * Looks up requested names in a sorted table, and screens and quotes names for use as files and in
 * messages.
 */
#include "librarian/member_name.h"

#include <algorithm>
#include <functional>

namespace px {

RequestedNames::RequestedNames(const std::vector<std::string>& names) : names_(names) {
  std::sort(names_.begin(), names_.end());
  // std::unique drops only neighbouring repeats, so the sort must come first.
  names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
}

bool RequestedNames::Contains(std::string_view name) const {
  return std::binary_search(names_.begin(), names_.end(), name, std::less<>());
}

bool PlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the set; without it the string would end before it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string QuotedName(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte > 126 || c == '"' || c == '\\') {
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 15];
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

}  // namespace px
