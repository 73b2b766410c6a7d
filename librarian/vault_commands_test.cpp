/*
 * Runs single vault commands through RunVaultForTest on files in the test's temporary directory
 * and compares exit code and output, or the failed operation, with what is expected. A run that
 * refuses a library must also leave the directory as it was, so tests end by checking Listing()
 * and the library's bytes. Libraries and icons are built in memory by MakeLibrary and MakeIcn,
 * which also give the expected bytes.
 */
#include "librarian/vault_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "librarian/test_icons.h"
#include "librarian/test_run.h"
#include "librarian/test_usage.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::kBanner;
using px::testing::Lines;
using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using px::testing::RunVaultForTest;
using VaultCommandsTest = px::testing::TempDirTest;

const std::string kUsage(px::testing::kVaultUsage);

TEST_F(VaultCommandsTest, UsageForCommandLinesNotAccepted) {
  WriteBytes("ICONS.LIB", MakeLibrary({}));
  // In turn: no arguments, one operand too many, an option that is not accepted, and a library
  // without an option.
  const std::vector<std::vector<std::string>> refused = {
      {}, {"-l", "icons", "a", "b"}, {"-q", "icons"}, {"icons"}};
  for (const auto& args : refused) {
    auto run = RunVaultForTest(args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, kBanner + "\r\n" + kUsage);
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ICONS.LIB"})) << "nothing opened or created";
}

TEST_F(VaultCommandsTest, UnableToOpenAMissingLibrary) {
  // -a is absent because it creates a library that does not exist. The name is reported in upper
  // case with its extension added: missing becomes MISSING.LIB.
  for (std::string option : {"-d", "-v", "-l", "-L", "-e", "-x"}) {
    auto run = RunVaultForTest({option, "missing", "a"});
    EXPECT_EQ(run.exit_code, 1) << option;
    EXPECT_EQ(run.output, Lines({kBanner, "", "Unable to open MISSING.LIB"})) << option;
  }
  auto run = RunVaultForTest({"-l"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, Lines({kBanner, "", "Unable to open .LIB"})) << "no library named";
  EXPECT_TRUE(Listing().empty());
}

TEST_F(VaultCommandsTest, EveryCommandRefusesANonLibraryAndLeavesIt) {
  // A well-formed icon file stored under the library's name, so the refusal has to come from the
  // content and not from the name.
  const auto icn = MakeIcn("A.ICN", "an icon", 40);
  WriteBytes("ICONS.LIB", icn);
  for (std::string option : {"-d", "-e", "-x"}) {
    auto run = RunVaultForTest({option, "icons", "a"});
    EXPECT_EQ(run.exit_code, 1) << option;
    EXPECT_EQ(run.output, Lines({kBanner, "", "ICONS.LIB is not an icon library."})) << option;
    EXPECT_EQ(ReadBytes("ICONS.LIB"), icn);
  }
  // -l prints its title and column heads before it finds out that the file is no library, so here
  // the refusal follows them.
  auto list = RunVaultForTest({"-l", "icons"});
  EXPECT_EQ(list.exit_code, 1);
  EXPECT_EQ(list.output, Lines({kBanner, "", "Listing of ICONS.LIB", "",
                                "Icon Name             Size         Extended Title",
                                "------------          ---------    -------------------------", "",
                                "ICONS.LIB is not an icon library."}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), icn);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ICONS.LIB"}));
}

TEST_F(VaultCommandsTest, ReadOnlyLibraryIsReadAndAccessDeniedForEveryChange) {
  const auto icn = MakeIcn("A.ICN", "a", 10);
  const auto library = MakeLibrary({icn});
  WriteBytes("ICONS.LIB", library);
  ::chmod("ICONS.LIB", 0444);
  // These options change the library, so they fail when it is opened; -x therefore fails before it
  // writes A.ICN, which the listing after the loop confirms.
  for (std::string option : {"-a", "-d", "-x"}) {
    auto run = RunVaultForTest({option, "icons", "a"});
    EXPECT_EQ(run.exit_code, kDosAccessDenied) << option;
    EXPECT_EQ(run.place, "open ICONS.LIB") << option;
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ICONS.LIB"}));
  // These two only read the library. -e creates A.ICN, so this loop has to come after the listing
  // check above.
  for (std::string option : {"-l", "-e"}) {
    auto run = RunVaultForTest({option, "icons", "a"});
    EXPECT_EQ(run.exit_code, 0) << option << run.output;
  }
  EXPECT_EQ(ReadBytes("ICONS.LIB"), library);
  EXPECT_EQ(ReadBytes("A.ICN"), icn);
}

TEST_F(VaultCommandsTest, DirectoryNamedLikeTheLibraryIsRefusedAtOnce) {
  std::filesystem::create_directory("ICONS.LIB");
  // Even -a, which would create a library that is not there, stops with the message and exit code
  // 1.
  for (std::string option : {"-a", "-d", "-l", "-e", "-x"}) {
    auto run = RunVaultForTest({option, "icons", "a"});
    EXPECT_EQ(run.exit_code, 1) << option;
    EXPECT_EQ(run.output, Lines({kBanner, "", "ICONS.LIB is not a regular file."})) << option;
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ICONS.LIB"}));
}

TEST_F(VaultCommandsTest, AddThenListThenRemove) {
  WriteBytes("DISK.ICN", MakeIcn("DISK.ICN", "Small disk", 1406));
  ASSERT_EQ(RunVaultForTest({"-a", "icons", "disk"}).exit_code, 0);
  // Without this the comparison after -x could pass on the file written by the test instead of the
  // one extracted.
  std::filesystem::remove("DISK.ICN");
  auto list = RunVaultForTest({"-l", "icons"});
  EXPECT_NE(list.output.find("DISK.ICN             1406 bytes    Small disk\r\n"),
            std::string::npos);
  EXPECT_NE(list.output.find("1 Icon(s) using 1406 bytes"), std::string::npos);
  // -x both extracts and removes: the icon is back on disk byte for byte, and the library stays as
  // a file equal to an empty one.
  ASSERT_EQ(RunVaultForTest({"-x", "icons", "disk"}).exit_code, 0);
  EXPECT_EQ(ReadBytes("DISK.ICN"), MakeIcn("DISK.ICN", "Small disk", 1406));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({}));
}

}  // namespace
}  // namespace px
