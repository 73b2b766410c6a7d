// Files that a command only reads, which the user running it may read but
// not write (another user's, or marked read-only), run as a user who is not
// root, since root may write them all: they are read. A command that would
// write such a file still stops at its open as before.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "librarian/test_icons.h"
#include "tests/support/ics_bytes.h"
#include "tests/support/other_user_test.h"

namespace px {
namespace {

using Bytes = std::vector<uint8_t>;
using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using px::testing::OneColourIcs;
using px::testing::ProcessOutcome;

class ReadOnlyInputs : public px::testing::OtherUserTest {
 protected:
  // A file of root's that others may only read: 0644, or 0444 (read-only).
  static void Given(const std::string& name, const Bytes& bytes, mode_t mode) {
    // The mode is set after the bytes are written; chmod also gives exactly the mode asked for,
    // whatever the umask did when the file was created.
    WriteBytes(name, bytes);
    ::chmod(name.c_str(), mode);
  }
};

TEST_F(ReadOnlyInputs, EveryReadingCommandReadsThemAndWritesStillFail) {
  const Bytes disk = MakeIcn("DISK.ICN", "Small disk", 40, 3);
  const Bytes pen = MakeIcn("PEN.ICN", "Pen", 40, 5);
  const Bytes library = MakeLibrary({disk});
  const Bytes ics = OneColourIcs(6, 5, 4);
  auto text = [](std::string_view script) { return Bytes(script.begin(), script.end()); };
  // One command with the files it needs. inputs runs as the test's own user, so what it writes is
  // not the runner's unless it is handed over; check runs after the command and can be left out.
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    std::function<void()> inputs;
    int exit_code;
    std::string out_part;                 // a part of what it prints
    std::function<void()> check = [] {};  // the files afterwards
  };
  const Case cases[] = {
      {"pxvault -l of another user's library",
       "pxvault",
       {"-l", "icons"},
       [&] { Given("ICONS.LIB", library, 0644); },
       0,
       "DISK.ICN               40 bytes    Small disk\r\n"},
      {"pxvault -l of a read-only library",
       "pxvault",
       {"-l", "icons"},
       [&] { Given("ICONS.LIB", library, 0444); },
       0,
       "1 Icon(s) using 40 bytes\r\n"},
      {"pxvault -e of another user's library",
       "pxvault",
       {"-e", "icons", "disk"},
       [&] { Given("ICONS.LIB", library, 0644); },
       0,
       "Extracting DISK.ICN . . .",
       [&] { EXPECT_EQ(ReadBytes("DISK.ICN"), disk); }},
      {"pxvault -a of a read-only icon file to a new library",
       "pxvault",
       {"-a", "new", "pen"},
       [&] { Given("PEN.ICN", pen, 0444); },
       0,
       "Adding PEN.ICN. . .\r\n",
       [&] { EXPECT_EQ(ReadBytes("NEW.LIB"), MakeLibrary({pen})); }},
      {"pxvault -a of another user's icon file",
       "pxvault",
       {"-a", "mine", "pen"},
       [&] {
         // The library is handed to the runner, since adding has to write it. Only the icon file
         // stays another user's, so this case is about reading that file.
         WriteBytes("MINE.LIB", library);
         // ASSERT leaves just this lambda; the loop goes on and runs the command all the same.
         ASSERT_EQ(::chown("MINE.LIB", kRunner, kRunner), 0);
         Given("PEN.ICN", pen, 0644);
       },
       0,
       "Adding PEN.ICN. . .\r\n",
       [&] {
         EXPECT_EQ(ReadBytes("MINE.LIB"), MakeLibrary({disk, pen}));
       }},
      {"reglyph of a read-only ICS file",
       "reglyph",
       {"RO.ICS"},
       [&] { Given("RO.ICS", ics, 0444); },
       0,
       "",
       [] { EXPECT_TRUE(std::filesystem::exists("RO.ICN")); }},
      {"reglyph of another user's ICS file",
       "reglyph",
       {"RO.ICS"},
       [&] { Given("RO.ICS", ics, 0644); },
       0,
       "",
       [] { EXPECT_TRUE(std::filesystem::exists("RO.ICN")); }},
      {"pxpng export of a read-only ICS file",
       "pxpng",
       {"export", "RO.ICS"},
       [&] { Given("RO.ICS", ics, 0444); },
       0,
       "",
       [] { EXPECT_TRUE(std::filesystem::exists("RO.png")); }},
      {"the editor's Load of a read-only ICS file",
       "pixellary-play",
       {"load.txt"},
       [&] {
         Given("RO.ICS", ics, 0444);
         // The script loads ro, then saves: the two backspaces take away the two letters of that
         // name before copy is typed, so the result goes to copy.ICS and the read-only file is not
         // written.
         WriteBytes("load.txt", text("key l\ntype ro\nkey enter\n"
                                     "key s\nkey backspace\nkey backspace\ntype copy\n"
                                     "key enter\nkey enter\nkey q\ntype y\nkey enter\n"));
       },
       0,
       "",
       [&] {
         const Bytes copy = ReadBytes("copy.ICS");
         // The sizes must agree before the ranges below are formed, or the iterators could run
         // past the end of a shorter copy.
         ASSERT_EQ(copy.size(), ics.size());
         // Width and height are the first 4 bytes and the cells start at byte 30. The description
         // between them is not compared.
         EXPECT_EQ(Bytes(copy.begin(), copy.begin() + 4), Bytes(ics.begin(), ics.begin() + 4));
         EXPECT_EQ(Bytes(copy.begin() + 30, copy.end()), Bytes(ics.begin() + 30, ics.end()))
             << "the loaded cells saved again";
       }},
      // Writes into a library the runner may not write fail as they always did.
      {"pxvault -a to another user's library",
       "pxvault",
       {"-a", "icons", "pen"},
       [&] {
         Given("ICONS.LIB", library, 0644);
         // The icon file can be read by the runner, so error 5 can come only from opening the
         // library for writing.
         Given("PEN.ICN", pen, 0644);
       },
       5,
       "Updating ICONS.LIB\r\nRuntime error 5 at open ICONS.LIB.\r\n"},
      {"pxvault -a to a read-only library",
       "pxvault",
       {"-a", "icons", "pen"},
       [&] {
         Given("ICONS.LIB", library, 0444);
         Given("PEN.ICN", pen, 0644);
       },
       5,
       "Updating ICONS.LIB\r\nRuntime error 5 at open ICONS.LIB.\r\n"},
      {"pxvault -d of a read-only library",
       "pxvault",
       {"-d", "icons", "disk"},
       [&] { Given("ICONS.LIB", library, 0444); },
       5,
       "\r\nRuntime error 5 at open ICONS.LIB.\r\n"},
      {"pxvault -x of another user's library",
       "pxvault",
       {"-x", "icons", "disk"},
       [&] { Given("ICONS.LIB", library, 0644); },
       5,
       "\r\nRuntime error 5 at open ICONS.LIB.\r\n",
       [] { EXPECT_FALSE(std::filesystem::exists("DISK.ICN")) << "nothing extracted"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new, empty directory, so no output of an earlier case can pass for its own.
    // On the first pass there is nothing to remove, which is no error.
    std::filesystem::remove_all(dir_ / "run");
    std::filesystem::create_directory(dir_ / "run");
    std::filesystem::current_path(dir_ / "run");
    c.inputs();
    // The contents are taken before the command runs, to show afterwards that the inputs were not
    // changed.
    std::vector<std::pair<std::string, Bytes>> before;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      before.emplace_back(entry.path().filename().string(), ReadBytes(entry.path().string()));
    }
    // The directory goes to the runner after the inputs are in it: the command can create its
    // outputs there, while the files keep their owner and mode. Owning the directory would even
    // let it replace those files, so their contents are compared below.
    ASSERT_EQ(::chown(".", kRunner, kRunner), 0);
    const ProcessOutcome run = RunAsRunner(c.program, c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
    EXPECT_NE(run.out.find(c.out_part), std::string::npos) << run.out;
    c.check();
    for (const auto& [name, bytes] : before) {
      // The one input that a case is meant to change; its own check compares the result.
      if (name != "MINE.LIB") {
        EXPECT_EQ(ReadBytes(name), bytes) << name << " is only read";
      }
    }
    // Steps out so that the next pass does not remove the directory it is standing in.
    std::filesystem::current_path(dir_);
  }
}

}  // namespace
}  // namespace px
