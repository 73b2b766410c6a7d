#include "screenkit/text/text.h"

#include <gtest/gtest.h>

namespace px {
namespace {

TEST(UpperFrom, LeavesThePrefixAlone) {
  EXPECT_EQ(UpperFrom("abcdef", 1), "ABCDEF");
  EXPECT_EQ(UpperFrom("abcdef", 3), "abCDEF");
  EXPECT_EQ(UpperFrom("abcdef", 7), "abcdef");
  EXPECT_EQ(UpperFrom("abcdef", 100), "abcdef");
}

TEST(StripChar, ModesByTable) {
  struct Case {
    const char* text;
    char mode;
    const char* want;
  };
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
  EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
}

}  // namespace
}  // namespace px
