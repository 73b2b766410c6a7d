/*
 * Checks both command-line parsers on plain argument lists, without files or a running editor. A
 * table takes the editor's parser through runs, help, version and refusals; the other tests look
 * at the fields a parse fills in and hold the play parser to exactly one script. The table matches
 * a refusal by a piece of its message, mostly the quoted argument, which leaves the rest of the
 * wording free to change.
 */
#include "editor/command_line.h"

#include <gtest/gtest.h>

namespace px {
namespace {

TEST(EditorCommandLine, OptionsAndRefusals) {
  struct Case {
    std::vector<std::string_view> args;
    CommandLineAction action;
    Adapter adapter;
    const char* error_part;
  };
  // Adapter names are accepted in either case, as herc and EGA64 show. "--recover=yes" is refused
  // because --recover is compared whole, and "--adapter=" because nothing after the equals sign is
  // no known name. With two files the second is the one named.
  const Case cases[] = {
      {{}, CommandLineAction::kRun, Adapter::kVga, ""},
      {{"--adapter=herc"}, CommandLineAction::kRun, Adapter::kHerc, ""},
      {{"--adapter=EGA64"}, CommandLineAction::kRun, Adapter::kEga64, ""},
      {{"--help"}, CommandLineAction::kHelp, Adapter::kVga, ""},
      {{"--adapter=ega", "--help"}, CommandLineAction::kHelp, Adapter::kEga, ""},
      {{"--version"}, CommandLineAction::kVersion, Adapter::kVga, ""},
      {{"--version", "ICON.ICS"}, CommandLineAction::kVersion, Adapter::kVga, ""},
      {{"--adapter=8514"}, CommandLineAction::kRefuse, Adapter::kVga, "\"8514\""},
      {{"--adapter="}, CommandLineAction::kRefuse, Adapter::kVga, "unknown adapter"},
      {{"A.ICS", "B.ICS"}, CommandLineAction::kRefuse, Adapter::kVga, "\"B.ICS\""},
      {{"--recover", "A.ICS"}, CommandLineAction::kRefuse, Adapter::kVga, "\"A.ICS\""},
      {{"--recover=yes"}, CommandLineAction::kRefuse, Adapter::kVga, "\"--recover=yes\""},
      {{"-"}, CommandLineAction::kRefuse, Adapter::kVga, "\"-\""},
      {{"--adapter"}, CommandLineAction::kRefuse, Adapter::kVga, "\"--adapter\""},
  };
  for (const Case& c : cases) {
    const EditorCommandLine parsed = ParseEditorCommandLine(c.args);
    EXPECT_EQ(parsed.action, c.action) << c.error_part;
    // The adapter matters only when the editor is to run, so for the other actions the table's
    // value is not compared.
    if (c.action == CommandLineAction::kRun) {
      EXPECT_EQ(parsed.adapter, c.adapter);
    }
    EXPECT_NE(parsed.error.find(c.error_part), std::string::npos) << parsed.error;
  }
}

TEST(EditorCommandLine, AnIconFileOrRecover) {
  // The option may follow the file, and the file name keeps its directory and its case.
  const EditorCommandLine file = ParseEditorCommandLine({"icons/Disk.ics", "--adapter=ega"});
  EXPECT_EQ(file.action, CommandLineAction::kRun);
  EXPECT_EQ(file.icon_file, "icons/Disk.ics");
  EXPECT_FALSE(file.recover);
  EXPECT_EQ(file.adapter, Adapter::kEga);

  const EditorCommandLine recover = ParseEditorCommandLine({"--recover"});
  EXPECT_EQ(recover.action, CommandLineAction::kRun);
  EXPECT_TRUE(recover.recover);
  EXPECT_EQ(recover.icon_file, "");

  // The play parser takes --recover together with a name, since that name is the script and not an
  // icon to open.
  const EditorCommandLine play = ParsePlayCommandLine({"--recover", "demo.txt"});
  EXPECT_EQ(play.action, CommandLineAction::kRun);
  EXPECT_TRUE(play.recover);
  EXPECT_EQ(play.script, "demo.txt");
}

TEST(PlayCommandLine, OneScriptAndAnAdapter) {
  EditorCommandLine parsed = ParsePlayCommandLine({"--adapter=cga", "demo.txt"});
  EXPECT_EQ(parsed.action, CommandLineAction::kRun);
  EXPECT_EQ(parsed.adapter, Adapter::kCga);
  EXPECT_EQ(parsed.script, "demo.txt");

  EXPECT_EQ(ParsePlayCommandLine({"--help"}).action, CommandLineAction::kHelp);
  // --version still decides the outcome after a script has been read.
  EXPECT_EQ(ParsePlayCommandLine({"demo.txt", "--version"}).action, CommandLineAction::kVersion);
  // No script, two scripts, an unknown option and an unknown adapter. The first list spells out
  // its type because the bare braces of the others have none to deduce.
  for (const std::vector<std::string_view>& bad : {std::vector<std::string_view>{},
                                                   {"a.txt", "b.txt"},
                                                   {"--fast", "a.txt"},
                                                   {"--adapter=x", "a.txt"}}) {
    const EditorCommandLine refused = ParsePlayCommandLine(bad);
    EXPECT_EQ(refused.action, CommandLineAction::kRefuse);
    // A refusal has to give its reason.
    EXPECT_FALSE(refused.error.empty());
  }
}

}  // namespace
}  // namespace px
