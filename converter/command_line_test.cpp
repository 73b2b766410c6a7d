/*
 * Checks the parser purely through its returned struct: order of names, choice of adapter, refusal
 * messages and the end of options. Accepted lines are also checked for an empty error, since a
 * refusal could leave the other fields looking plausible.
 */
#include "converter/command_line.h"

#include <gtest/gtest.h>

namespace px {
namespace {

// Lets tests pass a braced list, which a span parameter would not take directly. The vector dies
// on return, but the result holds its own strings.
ReglyphCommandLine Parse(std::vector<std::string_view> args) {
  return ParseReglyphCommandLine(args);
}

TEST(CommandLineTest, NamesKeepTheirOrderAndTheAdapterDefaultsToVga) {
  ReglyphCommandLine line = Parse({"B.ICS", "a*.ics", "icons/C.ICS"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.adapter, Adapter::kVga);
  EXPECT_EQ(line.patterns, (std::vector<std::string>{"B.ICS", "a*.ics", "icons/C.ICS"}));
  EXPECT_TRUE(Parse({}).patterns.empty());
}

TEST(CommandLineTest, AdapterOptionAnywhereLastOneWins) {
  struct Case {
    std::vector<std::string_view> args;
    Adapter adapter;
  };
  // Covers the option before, after and on both sides of the name, in lower and upper case. In the
  // third case att400 replaces herc.
  const Case cases[] = {
      {{"--adapter=cga", "A.ICS"}, Adapter::kCga},
      {{"A.ICS", "--adapter=EGA64"}, Adapter::kEga64},
      {{"--adapter=herc", "A.ICS", "--adapter=att400"}, Adapter::kAtt400},
  };
  for (const Case& c : cases) {
    ReglyphCommandLine line = Parse(c.args);
    EXPECT_EQ(line.error, "") << c.args[0];
    EXPECT_EQ(line.adapter, c.adapter) << c.args[0];
    EXPECT_EQ(line.patterns, std::vector<std::string>{"A.ICS"}) << c.args[0];
  }
}

TEST(CommandLineTest, RefusedLinesSayWhy) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view says;
  };
  const Case cases[] = {
      {{"--adapter=sVGA", "A.ICS"}, "unknown adapter \"sVGA\""},
      {{"--adapter=", "A.ICS"}, "unknown adapter \"\""},
      {{"A.ICS", "--help"}, "unknown option \"--help\""},
  };
  for (const Case& c : cases) {
    std::string error = Parse(c.args).error;
    // Only the start of the message is matched, so the list of adapter names can change without
    // breaking this test.
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(CommandLineTest, DoubleDashMakesEveryLaterArgumentAName) {
  // The first option still counts, "--" itself is not stored, and "--x.ics" would be refused as an
  // unknown option without it.
  ReglyphCommandLine line = Parse({"--adapter=cga", "--", "--adapter=ega", "--x.ics"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.adapter, Adapter::kCga);
  EXPECT_EQ(line.patterns, (std::vector<std::string>{"--adapter=ega", "--x.ics"}));
}

}  // namespace
}  // namespace px
