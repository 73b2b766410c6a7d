// pxvault's commands on a disk that fails: the Nth write or the Nth flush
// fails, and the command stops with the DOS error, leaves the library and
// every file it had written before as they were, and no temporary file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "librarian/test_icons.h"
#include "librarian/test_run.h"
#include "platform/dos/host_files.h"
#include "tests/support/recording_files.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using px::testing::RecordingFiles;
using px::testing::RunVaultForTest;
using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;
using VaultFailureTest = px::testing::TempDirTest;

TEST_F(VaultFailureTest, AFailedWriteOrFlushLeavesTheLibraryAndNoTemporaryFile) {
  const Bytes a = MakeIcn("A.ICN", "a", 10);
  const Bytes b = MakeIcn("B.ICN", "b", 30);
  const Bytes library = MakeLibrary({a, b});
  struct Case {
    std::vector<std::string> args;
    int fail_write;
    int fail_flush;
    int exit_code;
    std::string place;
    Names events;  // the files made, renamed and removed
    Names made;    // files the command had put in place before it failed
  };
  const std::string temp = ".ICONS.LIB." + std::to_string(::getpid()) + ".pxtmp";
  const Names temp_made_and_removed = {"create .ICONS.LIB.PID.pxtmp",
                                       "remove .ICONS.LIB.PID.pxtmp"};
  const Names a_made_and_removed = {"create .A.ICN.PID-0.pxtmp", "remove .A.ICN.PID-0.pxtmp"};
  const Case cases[] = {
      {{"-a", "icons", "c"}, 1, 0, 101, "write ICONS.LIB", {}, {}},
      {{"-a", "icons", "c"}, 0, 1, 101, "flush ICONS.LIB", {}, {}},
      {{"-d", "icons", "a"}, 1, 0, 101, "write " + temp, temp_made_and_removed, {}},
      {{"-d", "icons", "a"}, 0, 1, 101, "rename " + temp, temp_made_and_removed, {}},
      {{"-e", "icons", "a+b"},
       3,
       0,
       101,
       "write B.ICN",
       {"create .A.ICN.PID-0.pxtmp", "create .B.ICN.PID-1.pxtmp", "rename .A.ICN.PID-0.pxtmp A.ICN",
        "remove .B.ICN.PID-1.pxtmp"},
       {"A.ICN"}},
      {{"-e", "icons", "a"}, 0, 1, 101, "close A.ICN", a_made_and_removed, {}},
      {{"-x", "icons", "a"}, 0, 1, 101, "close A.ICN", a_made_and_removed, {}},
  };
  for (const Case& c : cases) {
    for (const std::string& name : Listing()) std::filesystem::remove(name);
    WriteBytes("ICONS.LIB", library);
    WriteBytes("C.ICN", MakeIcn("C.ICN", "c", 5));
    Names after = Listing();
    after.insert(after.end(), c.made.begin(), c.made.end());
    std::sort(after.begin(), after.end());
    RecordingFiles files;
    files.fail_write = c.fail_write;
    files.fail_flush = c.fail_flush;
    testing::VaultOutcome run;
    {
      ScopedHostFiles scoped(files);
      run = RunVaultForTest(c.args);
    }
    const std::string what = c.args[0] + " " + c.args[2];
    EXPECT_EQ(run.exit_code, c.exit_code) << what;
    EXPECT_EQ(run.place, c.place) << what;
    EXPECT_EQ(files.events, c.events) << what;
    // Bytes a failed append left after the counted members are never read,
    // and the next append writes over them.
    const Bytes now = ReadBytes("ICONS.LIB");
    EXPECT_TRUE(now.size() >= library.size() &&
                std::equal(library.begin(), library.end(), now.begin()))
        << what << ": the library's members changed";
    EXPECT_EQ(Listing(), after) << what << ": no temporary file left";
  }
}

TEST_F(VaultFailureTest, AFailedAddShowsOnlyTheMembersWrittenAndNamesTheWrite) {
  // A and B each fill most of a 64 KB write: the library's writes carry the
  // header and A, then B and C.
  const Bytes a = MakeIcn("A.ICN", "a", 40000);
  const Bytes b = MakeIcn("B.ICN", "b", 40000, 2);
  const Bytes small = MakeIcn("C.ICN", "c", 10, 3);
  const Bytes old = MakeLibrary({small});
  struct Case {
    bool library_exists;
    int fail_write;
    Names lines;  // after the heading
  };
  const std::string add_a = "Adding A.ICN. . .";
  const std::string add_b = "Adding B.ICN. . .";
  const std::string missing = "File MISSING.ICN does not exist.";
  const Case cases[] = {
      {false, 1, {"", add_a}},
      {false, 2, {"", add_a, missing, add_b}},
      {true, 1, {"", add_a}},
      {true, 2, {"", add_a, missing, add_b}},
  };
  for (const Case& c : cases) {
    for (const std::string& name : Listing()) std::filesystem::remove(name);
    WriteBytes("A.ICN", a);
    WriteBytes("B.ICN", b);
    WriteBytes("C.ICN", small);
    if (c.library_exists) WriteBytes("NEWF.LIB", old);
    const Names before = Listing();
    RecordingFiles files;
    files.fail_write = c.fail_write;
    testing::VaultOutcome run;
    {
      ScopedHostFiles scoped(files);
      run = RunVaultForTest({"-a", "newf", "a+missing+b+c"});
    }
    const std::string what =
        (c.library_exists ? "update, write " : "create, write ") + std::to_string(c.fail_write);
    std::string expected = testing::Lines(
        {testing::kBanner, "", c.library_exists ? "Updating NEWF.LIB" : "Creating NEWF.LIB"});
    for (const std::string& line : c.lines) expected += line + "\r\n";
    EXPECT_EQ(run.output, expected) << what;
    EXPECT_EQ(run.exit_code, 101) << what;
    EXPECT_EQ(run.place, "write NEWF.LIB") << what;
    EXPECT_EQ(Listing(), before) << what << ": no new library, no temporary file";
    if (c.library_exists) {
      const Bytes now = ReadBytes("NEWF.LIB");
      EXPECT_TRUE(now.size() >= old.size() && std::equal(old.begin(), old.end(), now.begin()))
          << what << ": the library's members changed";
    }
  }
}

}  // namespace
}  // namespace px
