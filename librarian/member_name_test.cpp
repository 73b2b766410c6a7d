/*
 * Checks name screening, exact lookup and quoting, mostly with edge cases: empty names, dots,
 * separators, embedded NULs and near misses.
 */
#include "librarian/member_name.h"

#include <gtest/gtest.h>

namespace px {
namespace {

TEST(PlainFileName, OnlyANameInTheCurrentDirectory) {
  using namespace std::string_literals;
  struct Case {
    std::string name;
    bool plain;
  };
  // The s suffix keeps the bytes from an embedded NUL on, which a plain literal would lose when
  // made into a string.
  const Case cases[] = {
      {"ICON1.ICN", true},    {".ICN", true},       {"A", true},
      {"...", true},          {"A:B.ICN", true},    {"", false},
      {".", false},           {"..", false},        {"../EVIL.ICN", false},
      {"/ETC/PASSWD", false}, {"SUB/A.ICN", false}, {"A\\B.ICN", false},
      {"..\\X", false},       {"A\0B.ICN"s, false}, {"\0"s, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainFileName(c.name), c.plain) << QuotedName(c.name);
}

TEST(RequestedNames, WholeNameExactlyCaseIncluded) {
  // B.ICN is given twice, so the lookup also runs on a table that had a repeat removed.
  const RequestedNames requested({"A.ICN", "B.ICN", "B.ICN", ".ICN"});
  EXPECT_TRUE(requested.Contains("B.ICN"));
  EXPECT_TRUE(requested.Contains(".ICN"));
  EXPECT_FALSE(requested.Contains("a.ICN"));
  EXPECT_FALSE(requested.Contains("A.IC"));
  EXPECT_FALSE(requested.Contains("A.ICN "));
  EXPECT_FALSE(requested.Contains(""));
}

TEST(QuotedName, ShowsUnprintableBytesAsHex) {
  using namespace std::string_literals;
  EXPECT_EQ(QuotedName("../A.ICN"), "\"../A.ICN\"");
  EXPECT_EQ(QuotedName(""), "\"\"");
  // 0x1B is below 32 and 0xFF above 126, so both become hex, as does the NUL.
  EXPECT_EQ(QuotedName("A\0B\x1B\xFF"s), "\"A\\x00B\\x1B\\xFF\"");
  EXPECT_EQ(QuotedName("A\\\"B"), "\"A\\x5C\\x22B\"");
}

}  // namespace
}  // namespace px
