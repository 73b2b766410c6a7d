/*
 * Guards the table of key and menu bindings against slips when it is edited, then tries single
 * lookups. The first test walks the table in order, numbers each panel's items as CommandForItem
 * does and collects the commands it meets; the second compares fixed keys and items, bound or not,
 * with the expected command and value.
 */
#include "editor/commands.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace px {
namespace {

// A key or an item bound twice would run only the first of its commands.
TEST(CommandTable, EachKeyAndEachItemRunsOneCommandAndEachCommandHasAWayIn) {
  std::set<char> keys;
  std::map<Panel, int> items;
  // Starts with the commands that have no row of their own, so giving one of them a row fails as a
  // second listing.
  std::set<Command> reached = {Command::kNothing, Command::kPaint, Command::kSetColour,
                               Command::kSetRatio};
  for (const CommandBinding& binding : kCommandBindings) {
    EXPECT_TRUE(binding.key != 0 || binding.panel != Panel::kNone)
        << "command " << static_cast<int>(binding.command) << " has neither key nor item";
    if (binding.key != 0) {
      EXPECT_TRUE(keys.insert(binding.key).second) << "key " << binding.key << " bound twice";
      EXPECT_FALSE(binding.key >= '1' && binding.key <= '9') << "digits set the size ratio";
      EXPECT_FALSE(binding.key >= 'a' && binding.key <= 'z') << "keys are read upper-cased";
      EXPECT_EQ(CommandForKey(binding.key), EditorCommand{binding.command});
    }
    if (binding.panel != Panel::kNone) {
      EXPECT_NE(binding.panel, Panel::kColors) << "COLORS items are the colours";
      // A panel new to the map starts at 0, so its first row becomes item 1.
      const int item = ++items[binding.panel];
      EXPECT_EQ(CommandForItem(static_cast<int>(binding.panel), item),
                EditorCommand{binding.command});
    }
    EXPECT_TRUE(reached.insert(binding.command).second)
        << "command " << static_cast<int>(binding.command) << " listed twice";
  }
  // The enum counts up from 0 without gaps, so its last value plus one is the number of commands:
  // 4 set at the start and 20 rows make 24. A command added after kSetRatio would upset this
  // count.
  EXPECT_EQ(reached.size(), static_cast<size_t>(Command::kSetRatio) + 1)
      << "a command of the enum has no row";
}

TEST(CommandTable, DigitsColoursAndWhatIsNotBound) {
  struct Case {
    EditorCommand got, expected;
  };
  // COLORS items are one above their colour, so item 16 gives 15. The main menu has eight rows,
  // which makes item 9 the first past its end.
  const Case cases[] = {
      {CommandForKey('1'), {Command::kSetRatio, 1}},
      {CommandForKey('9'), {Command::kSetRatio, 9}},
      {CommandForKey('0'), {}},
      {CommandForKey('G'), {}},
      {CommandForKey('q'), {}},  // the loop upper-cases before it asks
      {CommandForKey('\0'), {}},
      {CommandForItem(4, 1), {Command::kSetColour, 0}},
      {CommandForItem(4, 16), {Command::kSetColour, 15}},
      {CommandForItem(1, 7), {Command::kGraphicsMode}},
      {CommandForItem(1, 9), {}},
      {CommandForItem(2, 0), {}},
      {CommandForItem(0, 0), {}},  // no item under the press
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Command and value are compared apart, so a failure shows which one is wrong.
    EXPECT_EQ(cases[i].got.command, cases[i].expected.command) << "case " << i;
    EXPECT_EQ(cases[i].got.value, cases[i].expected.value) << "case " << i;
  }
}

}  // namespace
}  // namespace px
