#include "platform/dos/ascii.h"

#include <gtest/gtest.h>

namespace px {
namespace {

TEST(AsciiCase, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(AsciiUpperCase("abz{"), "ABZ{");
  EXPECT_EQ(AsciiUpperCase("icon1.icn"), "ICON1.ICN");
  EXPECT_EQ(AsciiUpperCase("\xe4\x84`@"),
            "\xe4\x84`@");  // bytes beyond 7 bits, and the neighbours of a..z
  EXPECT_EQ(AsciiUpperCase(""), "");
  EXPECT_EQ(AsciiLowerCase("AZ[@.PNG"), "az[@.png");
  EXPECT_EQ(AsciiLowerCase("\xc4\x84`@z"), "\xc4\x84`@z");
  EXPECT_EQ(AsciiLowerCase(""), "");
}

}  // namespace
}  // namespace px
