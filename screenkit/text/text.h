#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text routines on short texts (at most 255 characters, as the length-prefixed
// strings of the suite), shared by the three programs.
namespace px {

constexpr size_t kMaxText = 255;

// A copy in which only a to z change, to A to Z, from position start
// (counted from 1) to the end.
std::string UpperFrom(std::string_view text, int start);
// Removes ch by mode, a letter of any case: L leading, R trailing, B both,
// A everywhere; any other mode returns the text unchanged.
std::string StripChar(std::string_view text, char mode, char ch);
// Decimal digits, a leading minus sign when negative.
std::string IntToText(int32_t n);

// A help text's entry: head, then the words of text in lines of at most
// kHelpWidth characters, each line after the first indented as deep as head;
// a "\n" in text starts a new line.
constexpr size_t kHelpWidth = 79;
std::vector<std::string> HelpEntry(std::string_view head, std::string_view text);

}  // namespace px
