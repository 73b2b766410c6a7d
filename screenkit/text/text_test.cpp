/*
 * Checks the text helpers on fixed inputs, chiefly at the edges: positions past the end, texts
 * that strip to nothing, the int32_t limits and the last column of a line.
 */
#include "screenkit/text/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace px {
namespace {

TEST(UpperFrom, LeavesThePrefixAlone) {
  EXPECT_EQ(UpperFrom("abcdef", 1), "ABCDEF");
  EXPECT_EQ(UpperFrom("abcdef", 3), "abCDEF");
  // Position 7 is one past the last letter; like 100, it changes nothing.
  EXPECT_EQ(UpperFrom("abcdef", 7), "abcdef");
  EXPECT_EQ(UpperFrom("abcdef", 100), "abcdef");
}

TEST(StripChar, ModesByTable) {
  struct Case {
    const char* text;
    char mode;
    const char* want;
  };
  // Texts made only of dots must end up empty in the four known modes, and stay whole in an
  // unknown one.
  const Case cases[] = {
      {"..AB", 'L', "AB"}, {"AB..", 'R', "AB"},     {".A.B.", 'B', "A.B"}, {".A.B.", 'A', "AB"},
      {"..AB", 'l', "AB"}, {"AB..", 'r', "AB"},     {".A.B.", 'b', "A.B"}, {".A.B.", 'a', "AB"},
      {"...", 'L', ""},    {"...", 'R', ""},        {"...", 'B', ""},      {"...", 'A', ""},
      {"...", 'X', "..."}, {".A.B.", 'Q', ".A.B."}, {"A.B", 'A', "AB"},    {"", 'A', ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripChar(c.text, c.mode, '.'), c.want) << c.text << " mode " << c.mode;
  }
}

TEST(IntToText, PlainDecimal) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-5), "-5");
  EXPECT_EQ(IntToText(1406), "1406");
  EXPECT_EQ(IntToText(2147483647), "2147483647");
  // Written as a subtraction because 2147483648 alone does not fit an int, and the minus sign is
  // applied after it.
  EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
}

TEST(HelpEntry, WrapsWordsUnderTheHeadAndBreaksAtNewLines) {
  // With the 6-character head these fill 66 columns, so 12 more characters after a space end
  // exactly at 79.
  const std::string long_words(60, 'w');
  struct Case {
    std::string head;
    std::string text;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"  -x  ", "one two", {"  -x  one two"}},
      // A word that ends at kHelpWidth stays; one that would end past it goes
      // to the next line.
      {"  -x  ",
       long_words + " 123456789012 next",
       {"  -x  " + long_words + " 123456789012", "      next"}},
      {"  -x  ", long_words + " 1234567890123", {"  -x  " + long_words, "      1234567890123"}},
      {"  -x  ", "one\ntwo three", {"  -x  one", "      two three"}},
      {"  -x  ", "", {"  -x  "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpEntry(c.head, c.text), c.want) << c.text;
  }
}

}  // namespace
}  // namespace px
