// pxvault (and reglyph) run as processes in the careless places a user may
// give them: a directory that can be written but not listed, a library that
// is a symbolic link or private, standard output on a full device, a FIFO
// named as the library, absolute and lower-case directories, member names
// that hold control characters, and two members of one name under -x.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "librarian/test_icons.h"
#include "tests/e2e/vault_process.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using px::testing::ProcessOutcome;
using px::testing::RunPxvault;
using Bytes = std::vector<uint8_t>;

constexpr uid_t kNobody = 65534;

// Runs a program of the build with its standard output on the file out_path
// and its standard error read back.
ProcessOutcome RunWithOutput(const std::string& program, const std::vector<std::string>& args,
                             const std::string& out_path) {
  ProcessOutcome outcome;
  int err[2];
  if (::pipe(err) != 0) return outcome;
  const std::string path = px::testing::ProgramPath(program);
  const pid_t pid = ::fork();
  if (pid == 0) {
    int out = ::open(out_path.c_str(), O_WRONLY);
    ::dup2(out, 1);
    ::dup2(err[1], 2);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(err[1]);
  char buffer[512];
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) outcome.err.append(buffer, n);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

// pxvault with its standard output on a pseudo-terminal in raw mode (no
// line-end translation): what the terminal received.
std::string RunOnTerminal(const std::vector<std::string>& args) {
  const std::string path = px::testing::PxvaultPath();
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    termios raw{};
    ::tcgetattr(1, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(1, TCSANOW, &raw);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  std::string seen;
  char buffer[512];
  // The read ends with EIO once the program has closed the terminal.
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) seen.append(buffer, n);
  ::close(master);
  ::waitpid(pid, nullptr, 0);
  return seen;
}

class PxvaultPlacesTest : public px::testing::TempDirTest {
 protected:
  const Bytes disk_ = MakeIcn("DISK.ICN", "Small disk", 1406);
  const Bytes pen_ = MakeIcn("PEN.ICN", "", 422, 3);
  const Bytes cup_ = MakeIcn("CUP.ICN", "Coffee", 90, 5);
};

// A directory with write and search permission only, as a user who is not
// root (root may list any directory): the library in it is found by its
// exact name, and one that only a listing could find is a failure of that
// listing, never a missing library to create anew.
TEST_F(PxvaultPlacesTest, DirectoryThatCannotBeListed) {
  std::vector<std::string> prefix;  // runs pxvault as a user who cannot list it
  if (::geteuid() == 0) {
    if (!std::filesystem::exists("/usr/bin/setpriv")) {
      GTEST_SKIP() << "running as root without setpriv: cannot drop privileges, not tested";
    }
    prefix = {"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
              "--clear-groups", "--", px::testing::PxvaultPath()};
    std::vector<std::string> probe = prefix;
    probe.push_back("--version");
    if (px::testing::RunProcess("/usr/bin/setpriv", probe, px::testing::NoDisplayEnvironment())
            .exit_code != 0) {
      GTEST_SKIP() << "running as root, and user nobody cannot run the built pxvault (its "
                      "directory is private): the unlistable directory is not tested";
    }
  }
  auto run = [&](const std::vector<std::string>& args) {
    if (prefix.empty()) return RunPxvault(args);
    std::vector<std::string> all = prefix;
    all.insert(all.end(), args.begin(), args.end());
    return px::testing::RunProcess("/usr/bin/setpriv", all, px::testing::NoDisplayEnvironment());
  };
  std::filesystem::create_directory("drop");
  std::filesystem::current_path("drop");
  const Bytes library = MakeLibrary({disk_, pen_, cup_, disk_, pen_});
  struct Case {
    std::string library_file;  // the name on disk
    std::vector<std::string> args;
    int exit_code;
    Bytes after;  // the library file afterwards
  };
  const Case cases[] = {
      {"ICONS.LIB", {"-a", "icons", "new"}, 0, MakeLibrary({disk_, pen_, cup_, disk_, pen_, cup_})},
      {"ICONS.LIB", {"-d", "icons", "pen"}, 0, MakeLibrary({disk_, cup_, disk_})},
      {"icons.lib", {"-a", "icons", "new"}, 5, library},  // only a listing finds it
      {"icons.lib", {"-d", "icons", "pen"}, 5, library},
  };
  for (const Case& c : cases) {
    ::chmod(".", 0755);
    for (const std::string& name : Listing()) std::filesystem::remove(name);
    WriteBytes(c.library_file, library);
    WriteBytes("NEW.ICN", cup_);
    if (::geteuid() == 0) {
      for (const std::string& name : {std::string("."), c.library_file, std::string("NEW.ICN")})
        ASSERT_EQ(::chown(name.c_str(), kNobody, kNobody), 0);
    }
    ::chmod(".", 0333);
    auto outcome = run(c.args);
    ::chmod(".", 0755);
    EXPECT_EQ(outcome.exit_code, c.exit_code) << c.library_file << " " << c.args[0] << outcome.out;
    EXPECT_EQ(outcome.out.find("Creating"), std::string::npos) << outcome.out;
    EXPECT_EQ(ReadBytes(c.library_file), c.after) << c.library_file << " " << c.args[0];
    std::vector<std::string> files = {c.library_file, "NEW.ICN"};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(Listing(), files) << "nothing created beside it, no temporary file left";
  }
  if (!prefix.empty()) RecordProperty("as_user", "nobody");
}

TEST_F(PxvaultPlacesTest, LinksAndModesOfTheLibraryAreKept) {
  std::filesystem::create_directory("real");
  WriteBytes("real/ICONS.LIB", MakeLibrary({disk_, pen_}));
  ::chmod("real/ICONS.LIB", 0600);
  std::filesystem::create_symlink("real/ICONS.LIB", "LINK.LIB");
  std::filesystem::create_hard_link("real/ICONS.LIB", "HARD.LIB");
  auto run = RunPxvault({"-d", "link", "disk"});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(std::filesystem::is_symlink("LINK.LIB")) << "the link stays a link";
  EXPECT_EQ(ReadBytes("real/ICONS.LIB"), MakeLibrary({pen_})) << "its target is rebuilt";
  struct stat st;
  ASSERT_EQ(::stat("real/ICONS.LIB", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "a private library stays private";
  // A hard link to the old file keeps the old members: -d puts a new file in place.
  EXPECT_EQ(ReadBytes("HARD.LIB"), MakeLibrary({disk_, pen_}));
  // -a appends in place: the file and all its names see the new member.
  WriteBytes("CUP.ICN", cup_);
  ASSERT_EQ(RunPxvault({"-a", "hard", "cup"}).exit_code, 0);
  EXPECT_EQ(ReadBytes("HARD.LIB"), MakeLibrary({disk_, pen_, cup_}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"CUP.ICN", "HARD.LIB", "LINK.LIB", "real"}));

  // A link to nowhere is no library to create over: the add stops, the link stays.
  std::filesystem::create_symlink("gone/ICONS.LIB", "NOWHERE.LIB");
  auto nowhere = RunPxvault({"-a", "nowhere", "cup"});
  EXPECT_EQ(nowhere.exit_code, 80) << nowhere.out;
  EXPECT_TRUE(std::filesystem::is_symlink("NOWHERE.LIB"));
  std::filesystem::remove("NOWHERE.LIB");

  // An extracted file takes the mode of the file it replaces.
  WriteBytes("PEN.ICN", {1});
  ::chmod("PEN.ICN", 0640);
  ASSERT_EQ(RunPxvault({"-e", "link", "pen"}).exit_code, 0);
  EXPECT_EQ(ReadBytes("PEN.ICN"), pen_);
  ASSERT_EQ(::stat("PEN.ICN", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(PxvaultPlacesTest, OutputThatCannotBeWrittenIsAnErrorAClosedPipeIsNot) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WriteBytes("ICONS.LIB", MakeLibrary({disk_, pen_}));
  auto full = RunWithOutput("pxvault", {"-l", "icons"}, "/dev/full");
  EXPECT_EQ(full.exit_code, 101);
  EXPECT_EQ(full.err, "pxvault: cannot write standard output: No space left on device\n");
  auto usage = RunWithOutput("reglyph", {}, "/dev/full");
  EXPECT_EQ(usage.exit_code, 1) << "its own exit code stands";
  EXPECT_TRUE(usage.err.starts_with("reglyph: cannot write standard output")) << usage.err;
  auto version = RunWithOutput("pxvault", {"--version"}, "/dev/full");
  EXPECT_EQ(version.exit_code, 101);

  // A reader that stops early: the run ends with no word on standard error.
  auto piped = px::testing::RunProcess(
      "/bin/sh", {"-c", "\"$0\" -l icons | head -c 1 >/dev/null", px::testing::PxvaultPath()},
      px::testing::NoDisplayEnvironment());
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_EQ(piped.err, "");
}

TEST_F(PxvaultPlacesTest, FilesThatAreNotRegularAreRefusedAtOnce) {
  ASSERT_EQ(::mkfifo("FIFO.LIB", 0600), 0);
  for (std::string option : {"-a", "-d", "-l", "-e", "-x"}) {
    auto run = RunPxvault({option, "fifo", "disk"});
    EXPECT_EQ(run.exit_code, 1) << option;
    EXPECT_NE(run.out.find("\r\nFIFO.LIB is not a regular file.\r\n"), std::string::npos)
        << run.out;
  }
  ASSERT_EQ(::mkfifo("PIPE.ICN", 0600), 0);
  WriteBytes("DISK.ICN", disk_);
  auto add = RunPxvault({"-a", "icons", "pipe+disk"});
  EXPECT_EQ(add.exit_code, 0);
  EXPECT_NE(add.out.find("File PIPE.ICN is not a regular file; not added.\r\n"), std::string::npos)
      << add.out;
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({disk_}));
}

TEST_F(PxvaultPlacesTest, AbsoluteRelativeAndLowerCaseDirectories) {
  std::filesystem::create_directories("work/Icons");
  WriteBytes("work/Icons/ICONS.LIB", MakeLibrary({disk_}));
  const std::string absolute = std::filesystem::current_path().string() + "/work/Icons/icons";
  struct Case {
    std::string library;
    std::string shown;  // the name the listing heading gives
  };
  const Case cases[] = {
      {absolute, absolute.substr(0, absolute.size() - 5) + "ICONS.LIB"},
      {"work/Icons/icons", "work/Icons/ICONS.LIB"},
      {"WORK/icons/icons.lib", "WORK/icons/ICONS.LIB"},  // each part found without regard to case
      {"./work/../work/Icons/icons", "./work/../work/Icons/ICONS.LIB"},
  };
  for (const Case& c : cases) {
    auto run = RunPxvault({"-l", c.library});
    EXPECT_EQ(run.exit_code, 0) << c.library << run.out;
    EXPECT_NE(run.out.find("Listing of " + c.shown + "\r\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 Icon(s) using 1406 bytes"), std::string::npos) << c.library;
  }
  std::filesystem::current_path("work/Icons");
  auto dot = RunPxvault({"-l", "./icons"});
  EXPECT_EQ(dot.exit_code, 0) << dot.out;
  // No name before the extension: the hidden .LIB of that directory.
  std::filesystem::create_directory("sub");
  WriteBytes(".LIB", MakeLibrary({disk_}));
  WriteBytes("sub/.LIB", MakeLibrary({}));
  const Case no_names[] = {{".lib", ".LIB"}, {"./.lib", "./.LIB"}, {"sub/", "sub/.LIB"}};
  for (const Case& c : no_names) {
    auto run = RunPxvault({"-l", c.library});
    EXPECT_EQ(run.exit_code, 0) << c.library << run.out;
    EXPECT_NE(run.out.find("Listing of " + c.shown + "\r\n"), std::string::npos) << run.out;
  }
}

TEST_F(PxvaultPlacesTest, ControlCharactersAreShownAsQuestionMarksOnATerminalOnly) {
  const Bytes escape = MakeIcn("\x1B[2J.ICN", "\r\nFAKE.ICN  9 bytes", 10);
  WriteBytes("ICONS.LIB", MakeLibrary({escape}));
  // The name, blanks to 15 columns, the size in 10, then the description.
  const std::string raw_line =
      "\x1B[2J.ICN" + std::string(15, ' ') + "10 bytes    \r\nFAKE.ICN  9 bytes\r\n";
  const std::string shown_line =
      "?[2J.ICN" + std::string(15, ' ') + "10 bytes    ??FAKE.ICN  9 bytes\r\n";
  auto piped = RunPxvault({"-l", "icons"});
  EXPECT_NE(piped.out.find(raw_line), std::string::npos) << "a pipe gets the stored bytes";
  const std::string seen = RunOnTerminal({"-l", "icons"});
  EXPECT_NE(seen.find(shown_line), std::string::npos) << seen;
  EXPECT_EQ(seen.find('\x1B'), std::string::npos);
  // The same for the names -x extracts and deletes.
  const std::string extract = RunOnTerminal({"-x", "icons", "\x1B[2j"});
  EXPECT_NE(extract.find("Extracting ?[2J.ICN . . ."), std::string::npos) << extract;
  EXPECT_NE(extract.find("Deleting ?[2J.ICN . . ."), std::string::npos) << extract;
  EXPECT_EQ(extract.find('\x1B'), std::string::npos);
}

TEST_F(PxvaultPlacesTest, ExtractAndRemoveKeepsADuplicateWhoseFileWasOverwritten) {
  const Bytes first = MakeIcn("DISK.ICN", "first", 100, 1);
  const Bytes second = MakeIcn("DISK.ICN", "second", 100, 2);
  WriteBytes("ICONS.LIB", MakeLibrary({first, pen_, second}));
  auto run = RunPxvault({"-x", "icons", "disk"});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(ReadBytes("DISK.ICN"), second) << "the later member's bytes are on disk";
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({first, pen_})) << "so the first stays";
  EXPECT_NE(run.out.find("Keeping DISK.ICN in ICONS.LIB: a later member of that name was "
                         "extracted over its file.\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("1 icon(s) deleted from ICONS.LIB"), std::string::npos);
}

}  // namespace
}  // namespace px
