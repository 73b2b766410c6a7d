#include "screenkit/text/text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

TEST(UpperCase, ChangesOnlyAsciiLowerCaseLetters) {
  EXPECT_EQ(UpperCase("abz{"), "ABZ{");
  EXPECT_EQ(UpperCase("icon1.icn"), "ICON1.ICN");
  EXPECT_EQ(UpperCase("\xe4\x84`@"),
            "\xe4\x84`@");  // bytes beyond 7 bits, and the neighbours of a..z
  EXPECT_EQ(UpperCase(""), "");
}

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

using FileExistsTest = px::testing::TempDirTest;

TEST_F(FileExistsTest, FindsFilesDirectoriesAndPatternsWithoutRegardToCase) {
  std::ofstream("ICONS.LIB") << "x";
  std::filesystem::create_directory("sub");
  std::ofstream(".hidden") << "x";
  std::ofstream("readonly.icn") << "x";
  ::chmod("readonly.icn", 0444);

  EXPECT_TRUE(FileExists("ICONS.LIB"));
  EXPECT_TRUE(FileExists("icons.lib"));
  EXPECT_TRUE(FileExists("sub"));
  EXPECT_TRUE(FileExists(".hidden"));
  EXPECT_TRUE(FileExists("READONLY.ICN"));
  EXPECT_TRUE(FileExists("*.LIB"));
  EXPECT_TRUE(FileExists("icon?.*"));
  EXPECT_FALSE(FileExists("ICONS"));
  EXPECT_FALSE(FileExists("MISSING.LIB"));
  EXPECT_FALSE(FileExists("nodir/ICONS.LIB"));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace px
