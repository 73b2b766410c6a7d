/*
 * Checks the state file functions and the background writer against real files, and reads the
 * results back from the disk. The tests reach the fixture's directory both through dir_ and by
 * relative names, so it has to be the current directory as well. Failures come either from the
 * disk itself, such as a plain file where a directory is needed, or from a RecordingFiles object
 * that ScopedHostFiles puts in place for one scope. The background writer works on its own thread,
 * so its test waits for it or destroys it before looking at the disk.
 */
#include "platform/desktop/state_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/run_lock.h"
#include "tests/support/recording_files.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using StateFilesTest = px::testing::TempDirTest;

// Sets or unsets an environment variable for one scope.
class EnvValue {
 public:
  // The old value is copied before the change, because the pointer getenv returns may not stay
  // good after setenv or unsetenv. A null value means the variable is to be absent, which differs
  // from an empty one.
  EnvValue(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A variable that was absent before is removed again, not left behind empty.
  ~EnvValue() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would put the old value back a second time, perhaps after a later change.
  EnvValue(const EnvValue&) = delete;
  EnvValue& operator=(const EnvValue&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

// The mask drops the file type bits, so the result compares directly with 0600 or 0700. A failed
// stat gives -1, which equals no mode.
int Mode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

TEST(StateDirectory, XdgStateHomeWhenAbsoluteElseHome) {
  struct Case {
    const char* state;
    const char* home;
    const char* want;  // null: none
  };
  const Case cases[] = {
      {"/s", "/h", "/s/pixellary"},
      {"relative", "/h", "/h/.local/state/pixellary"},
      {"", "/h", "/h/.local/state/pixellary"},
      {nullptr, "/h", "/h/.local/state/pixellary"},
      {nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // Both variables last for one turn of the loop and are restored at its end, so no case sees
    // the values of the one before.
    EnvValue state("XDG_STATE_HOME", c.state);
    EnvValue home("HOME", c.home);
    const auto want = c.want != nullptr ? std::optional<std::string>(c.want) : std::nullopt;
    // Streaming a null char pointer is not allowed, hence the word for an unset variable.
    EXPECT_EQ(StateDirectory("pixellary"), want) << (c.state != nullptr ? c.state : "(unset)");
  }
}

TEST_F(StateFilesTest, WriteMakesPrivateDirectoriesAndReplacesWholeFiles) {
  const std::string path = (dir_ / "a/b/copy.ICS").string();
  ASSERT_TRUE(WriteStateFile(path, std::vector<uint8_t>{1, 2, 3}).ok());
  // The second copy is shorter than the first, so bytes left over from the old three would show in
  // the comparison.
  ASSERT_TRUE(WriteStateFile(path, std::vector<uint8_t>{4}).ok());
  EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{4}));
  EXPECT_EQ(Mode(path), 0600);
  EXPECT_EQ(Mode((dir_ / "a").string()), 0700);
  EXPECT_EQ(Mode((dir_ / "a/b").string()), 0700);
  // One entry in the directory means that no temporary file stayed beside the copy.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "a/b"), {}), 1);

  std::vector<uint8_t> read;
  // The limit is inclusive: the file has one byte, so a limit of 1 reads it and a limit of 0 is
  // too small.
  EXPECT_TRUE(ReadStateFile(path, 1, &read).ok());
  EXPECT_EQ(read, (std::vector<uint8_t>{4}));
  EXPECT_EQ(ReadStateFile(path, 0, &read).error(), kDosFormatInvalid) << "longer than the limit";
  EXPECT_EQ(ReadStateFile(path + "x", 10, &read).error(), kDosFileNotFound);

  EXPECT_TRUE(RemoveStateFile(path).ok());
  EXPECT_TRUE(RemoveStateFile(path).ok()) << "a file that is gone is no failure";
  EXPECT_FALSE(Exists(path));
}

TEST_F(StateFilesTest, FailuresNameThePathAndLeaveNothing) {
  WriteBytes("plain", {7});
  // "plain" is a regular file, so the directory part of this path cannot be made. The failure
  // names that directory, not the file that was to be written.
  const std::string under_file = (dir_ / "plain/copy.ICS").string();
  const DosResult failure = WriteStateFile(under_file, std::vector<uint8_t>{1});
  EXPECT_EQ(failure.error(), kDosPathNotFound);
  EXPECT_EQ(failure.place(), "make " + (dir_ / "plain").string());

  std::filesystem::create_directory("locked");
  ::chmod("locked", 0500);
  // Mode 0500 lets the directory be listed but no entry be made in it.
  if (::access("locked", W_OK) != 0) {  // not when the tests run as root
    const std::string locked = (dir_ / "locked/copy.ICS").string();
    EXPECT_EQ(WriteStateFile(locked, std::vector<uint8_t>{1}).error(), kDosAccessDenied);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("locked"), {}), 0);
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"locked", "plain"}));
}

// The state files go through the host file layer: a fault it injects is the
// write's failure, the old copy stays and no temporary file is left.
TEST_F(StateFilesTest, InjectedFaultsFailTheWriteAndKeepTheOldCopy) {
  const std::string path = (dir_ / "copy.ICS").string();
  ASSERT_TRUE(WriteStateFile(path, std::vector<uint8_t>{1, 2}).ok());
  struct Case {
    const char* what;
    int fail_write;
    int fail_flush;
    bool refuse_temp;
    int error;
    std::string place;
  };
  // The place of a refused creation holds the temporary name, so the test has to form it exactly:
  // for process 1234 it ends in ".copy.ICS.1234.tmp".
  const std::string temp = (dir_ / ".copy.ICS.").string() + std::to_string(::getpid()) + ".tmp";
  const Case cases[] = {
      {"disk full", 1, 0, false, kDosShortWrite, "write " + path},
      {"flush failed", 0, 1, false, kDosShortRead, "write " + path},
      {"temporary file refused", 0, 0, true, kDosAccessDenied, "create " + temp},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh object, so nothing recorded or counted carries over. It is declared
    // before the scope object and is therefore destroyed after it.
    testing::RecordingFiles files;
    files.fail_write = c.fail_write;
    files.fail_flush = c.fail_flush;
    if (c.refuse_temp) files.refuse_open = temp;
    ScopedHostFiles scoped(files);
    const DosResult result = WriteStateFile(path, std::vector<uint8_t>(5000, 9));
    EXPECT_EQ(result.error(), c.error) << c.what;
    EXPECT_EQ(result.place(), c.place) << c.what;
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{1, 2})) << c.what;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"copy.ICS"})) << c.what;
  }
}

// A folder made for a state file is in its parent only once the parent is
// flushed, as the file is in its folder only once that is.
TEST_F(StateFilesTest, EachFolderMadeIsFlushedInItsParent) {
  // "a" is there beforehand, so the events below have no "make" for it and no flush of its own
  // parent.
  std::filesystem::create_directory("a");
  const std::string top = dir_.string() + "/";
  testing::RecordingFiles files;
  ScopedHostFiles scoped(files);
  ASSERT_TRUE(WriteStateFile(top + "a/b/c/copy.ICS", std::vector<uint8_t>{1}).ok());
  // The order matters: each folder is flushed into its parent before the next one is made inside
  // it. The last flush, of "a/b/c/", is for the file itself.
  EXPECT_EQ(files.folder_events, (std::vector<std::string>{
                                     "make " + top + "a/b",
                                     "flush " + top + "a/",
                                     "make " + top + "a/b/c",
                                     "flush " + top + "a/b/",
                                     "flush " + top + "a/b/c/",
                                 }));
  files.folder_events.clear();
  ASSERT_TRUE(MakeStateDirectory(top + "a/b/c").ok());
  EXPECT_EQ(files.folder_events, std::vector<std::string>{}) << "a folder that is there";
}

TEST_F(StateFilesTest, ListsMatchingRegularFilesNewestFirst) {
  std::filesystem::create_directory("s");
  for (const char* name : {"s/unsaved-1.ICS", "s/unsaved-2.ICS", "s/other.ICS", "s/unsaved-3.txt"})
    WriteBytes(name, {1});
  // Its name fits both the prefix and the suffix, so only its kind keeps it out of the list.
  std::filesystem::create_directory("s/unsaved-4.ICS");
  const auto now = std::filesystem::file_time_type::clock::now();
  // The times are set an hour apart, since files written in quick succession could carry equal
  // times.
  std::filesystem::last_write_time("s/unsaved-1.ICS", now);
  std::filesystem::last_write_time("s/unsaved-2.ICS", now - std::chrono::hours(1));

  std::vector<std::string> names;
  for (const StateFile& file : ListStateFiles((dir_ / "s").string(), "unsaved-", ".ICS"))
    names.push_back(std::filesystem::path(file.path).filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"unsaved-1.ICS", "unsaved-2.ICS"}));
  // An empty prefix and suffix would let a name through, so the empty result comes from the
  // missing directory.
  EXPECT_TRUE(ListStateFiles((dir_ / "none").string(), "", "").empty());
}

TEST_F(StateFilesTest, TemporaryFilesOfEndedWritersAreRemoved) {
  std::filesystem::create_directory("s");
  // A writer holds its temporary file while it writes; one that no run holds
  // is stale, whatever process id its name has.
  const std::string held = "s/.copy." + std::to_string(::getpid()) + ".tmp";
  // The descriptor stays open until the names are compared, since the file counts as held only
  // while this run has it.
  const int fd = CreateHeldFile(held, O_WRONLY | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  // The first two names end in a number before ".tmp" and go. The other two stay: "x" is no
  // process id, and "copy.ICS" is not named as a temporary file.
  for (const char* name :
       {"s/.copy.999999999.tmp", "s/.other.1.tmp", "s/.copy.x.tmp", "s/copy.ICS"})
    WriteBytes(name, {1});
  RemoveStaleStateTemps((dir_ / "s").string());
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator("s"))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".copy." + std::to_string(::getpid()) + ".tmp",
                                            ".copy.x.tmp", "copy.ICS"}));
  ::close(fd);
}

TEST_F(StateFilesTest, BackgroundWriterEndsWithTheLastRequest) {
  const std::string path = (dir_ / "state/copy").string();
  {
    BackgroundWriter writer;
    // Request i writes i bytes of value i. Requests still pending may be replaced, so the test
    // relies on none of the first 19 and checks only the last, 20 bytes of 20.
    for (uint8_t i = 1; i <= 20; ++i) writer.Write(path, std::vector<uint8_t>(i, i));
    writer.Wait();
    EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>(20, 20));
    writer.Remove(path);
    // Without this wait the check could run before the other thread has removed the file.
    writer.Wait();
    EXPECT_FALSE(Exists(path));
    writer.Write(path, {5});
  }  // the destructor finishes what was asked
  EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{5}));

  WriteBytes("blocker", {1});
  BackgroundWriter writer;
  // The write fails on the other thread, so this call cannot report it; the failure is kept until
  // TakeFailure, which is asked only after the wait.
  writer.Write((dir_ / "blocker/copy").string(), {1});
  writer.Wait();
  EXPECT_EQ(writer.TakeFailure().place(), "make " + (dir_ / "blocker").string());
  EXPECT_TRUE(writer.TakeFailure().ok()) << "a failure is reported once";
}

}  // namespace
}  // namespace px
