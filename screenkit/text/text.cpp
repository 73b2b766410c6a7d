/*
 * Builds each result in new strings and leaves the caller's text untouched; letter case goes
 * through AsciiUpper.
 */
#include "screenkit/text/text.h"

#include "platform/dos/ascii.h"

namespace px {

std::string UpperFrom(std::string_view text, int start) {
  std::string result(text);
  // A start below 1 counts as 1; one past the end skips the loop and returns a plain copy.
  for (size_t i = start < 1 ? 0 : static_cast<size_t>(start - 1); i < result.size(); ++i) {
    result[i] = AsciiUpper(result[i]);
  }
  return result;
}

std::string StripChar(std::string_view text, char mode, char ch) {
  const char m = AsciiUpper(mode);
  std::string result(text);
  auto strip_leading = [&] {
    size_t n = 0;
    while (n < result.size() && result[n] == ch) ++n;
    result.erase(0, n);
  };
  auto strip_trailing = [&] {
    while (!result.empty() && result.back() == ch) result.pop_back();
  };
  switch (m) {
    case 'L': strip_leading(); break;
    case 'R': strip_trailing(); break;
    case 'B':
      strip_leading();
      strip_trailing();
      break;
    case 'A': std::erase(result, ch); break;
    default: break;
  }
  return result;
}

std::string IntToText(int32_t n) { return std::to_string(n); }

std::vector<std::string> HelpEntry(std::string_view head, std::string_view text) {
  std::vector<std::string> lines{std::string(head)};
  bool first_word = true;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(" \n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    const bool breaks = end < text.size() && text[end] == '\n';
    start = end + 1;
    // The 1 is the joining space: 66 + 1 + 12 = 79 stays, while a 13-character word makes 80 and
    // wraps. A line's first word is exempt, so an overlong one leaves no blank line above it.
    if (!word.empty() && !first_word && lines.back().size() + 1 + word.size() > kHelpWidth) {
      lines.emplace_back(head.size(), ' ');
      first_word = true;
    }
    if (!word.empty()) {
      if (!first_word) lines.back() += ' ';
      lines.back() += word;
      first_word = false;
    }
    // Holds after an empty word too, so two newlines in a row give a line of indent only.
    if (breaks) {
      lines.emplace_back(head.size(), ' ');
      first_word = true;
    }
  }
  return lines;
}

}  // namespace px
