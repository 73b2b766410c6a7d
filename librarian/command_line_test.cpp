/*
 * Pins down how typed arguments become names and options, mostly through tables of input and
 * expected result. The two naming functions are tested by themselves first, then through the
 * parser, where missing arguments and refused command lines come in.
 */
#include "librarian/command_line.h"

#include <gtest/gtest.h>

namespace px {
namespace {

using Names = std::vector<std::string>;

TEST(SplitIconList, PiecesBetweenPlusSignsByTable) {
  struct Case {
    std::string list;
    Names names;
  };
  // The capacity of 12 includes the dot and the extension. Nine letters with ".ICN" make 13, so
  // the N is lost; with twelve letters no part of the extension fits.
  const Case cases[] = {
      {"", {".ICN"}},
      {"icon1", {"ICON1.ICN"}},
      {"icon1.icn", {"ICON1.ICN"}},
      {"a.b", {"A.B"}},
      {"a.", {"A."}},
      {"a++b", {"A.ICN", ".ICN", "B.ICN"}},
      {"+a", {".ICN", "A.ICN"}},
      {"a+", {"A.ICN", ".ICN"}},
      {"+", {".ICN", ".ICN"}},
      {"icon1+icon2.icn+icon3", {"ICON1.ICN", "ICON2.ICN", "ICON3.ICN"}},
      {"ABCDEFGH", {"ABCDEFGH.ICN"}},
      {"ABCDEFGHI", {"ABCDEFGHI.IC"}},
      {"ABCDEFGHIJ", {"ABCDEFGHIJ.I"}},
      {"ABCDEFGHIJK", {"ABCDEFGHIJK."}},
      {"ABCDEFGHIJKL", {"ABCDEFGHIJKL"}},
      {"ABCDEFGHIJKLMNO", {"ABCDEFGHIJKL"}},
      {"abcdefghijk.icn", {"ABCDEFGHIJK."}},  // cut first: the dot survives, so no .ICN
      {"abcdefghijkl.icn", {"ABCDEFGHIJKL"}},
      {"z{\xE4", {"Z{\xE4.ICN"}},  // only a to z change
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitIconList(c.list), c.names) << "list: " << c.list;
  }
}

TEST(SplitIconList, TakesEveryNameOfAListBeyond254Characters) {
  std::string list;
  Names expected;
  // I0 to I9 take 2 characters, I10 to I99 take 3 and I100 to I699 take 4, which is 2690, and 699
  // plus signs bring the list to 3389.
  for (int i = 0; i < 700; ++i) {
    std::string name = "I" + std::to_string(i);
    list += (i != 0 ? "+" : "") + name;
    expected.push_back(name + ".ICN");
  }
  ASSERT_GT(list.size(), 254u);
  EXPECT_EQ(SplitIconList(list), expected) << "no name dropped, none past the 500th lost";
}

TEST(FormLibraryName, ExtensionAlwaysLib) {
  struct Case {
    std::string argument, name;
  };
  // The upper-casing and the cut at the first dot apply after the last slash, so the dot in
  // "Work.d" and the lower case of "sub" stay.
  const Case cases[] = {
      {"icons", "ICONS.LIB"},
      {"icons.dat", "ICONS.LIB"},
      {"ICONS.LIB", "ICONS.LIB"},
      {"a.b.c", "A.LIB"},
      {"", ".LIB"},
      {".hidden", ".LIB"},
      {"sub/lib", "sub/LIB.LIB"},
      {"icons.", "ICONS.LIB"},
      {"./icons", "./ICONS.LIB"},
      {"/tmp/Work.d/icons.x", "/tmp/Work.d/ICONS.LIB"},
      {"icons/", "icons/.LIB"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormLibraryName(c.argument), c.name) << c.argument;
}

TEST(ParseVaultCommandLine, LibraryWithoutANameBeforeItsExtensionIsDotLib) {
  struct Case {
    std::vector<std::string> args;
    std::string library;
  };
  // A typed ".lib" is cut at its leading dot like any other name, which leaves nothing, and the
  // extension is then added in upper case.
  const Case cases[] = {
      {{"-l"}, ".LIB"},
      {{"-a", ""}, ".LIB"},
      {{"-e", ".hidden", "a"}, ".LIB"},
      {{"-d", ".lib", "a"}, ".LIB"},
      {{"-x", "icons/", "a"}, "icons/.LIB"},
      {{"-l", "sub/.lib"}, "sub/.LIB"},
  };
  for (const Case& c : cases) {
    std::optional<VaultCommandLine> command = ParseVaultCommandLine(c.args);
    ASSERT_TRUE(command.has_value()) << c.args.size() << " arguments";
    EXPECT_EQ(command->library, c.library);
  }
}

TEST(ParseVaultCommandLine, OptionsInAnyCase) {
  struct Case {
    std::string option;
    VaultOption value;
  };
  // Two letters, v and l, stand for the same listing option, so six letters map to five values.
  const Case cases[] = {
      {"-a", VaultOption::kAdd},           {"-A", VaultOption::kAdd},
      {"-d", VaultOption::kDelete},        {"-D", VaultOption::kDelete},
      {"-v", VaultOption::kList},          {"-V", VaultOption::kList},
      {"-l", VaultOption::kList},          {"-L", VaultOption::kList},
      {"-e", VaultOption::kExtract},       {"-E", VaultOption::kExtract},
      {"-x", VaultOption::kExtractRemove}, {"-X", VaultOption::kExtractRemove},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> args = {c.option, "icons", "a+b"};
    auto command = ParseVaultCommandLine(args);
    ASSERT_TRUE(command.has_value()) << c.option;
    EXPECT_EQ(command->option, c.value) << c.option;
    EXPECT_EQ(command->library, "ICONS.LIB");
    EXPECT_EQ(command->icons, (Names{"A.ICN", "B.ICN"}));
  }
}

TEST(ParseVaultCommandLine, RefusesCountsAndOptionsOutsideTheSix) {
  // The first row fails on the count alone: no arguments, and four with a known option. The rest
  // have an accepted count and fail on the option, which must match whole: a doubled letter, a
  // missing dash or a trailing space is not forgiven.
  const std::vector<std::vector<std::string>> refused = {
      {},      {"-l", "icons", "a", "extra"},
      {"-q"},  {"-q", "icons"},
      {"a"},   {"-"},
      {"-ll"}, {"--l"},
      {"l"},   {""},
      {"-A "},
  };
  for (const auto& args : refused) {
    // The message tests for an empty list before it uses args[0], since the first case has no
    // arguments.
    EXPECT_FALSE(ParseVaultCommandLine(args).has_value())
        << args.size() << " arguments, first: " << (args.empty() ? "" : args[0]);
  }
}

TEST(ParseVaultCommandLine, MissingIconListIsDotIcn) {
  const std::vector<std::string> with_library = {"-l", "icons"};
  auto command = ParseVaultCommandLine(with_library);
  ASSERT_TRUE(command.has_value());
  // The table holds one name, ".ICN", so code that walks it never meets an empty table.
  EXPECT_EQ(command->icons, (Names{".ICN"}));
}

}  // namespace
}  // namespace px
