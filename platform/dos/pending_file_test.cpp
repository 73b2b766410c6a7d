/*
 * Checks that replacing a file through PendingFile or ReplaceFile is all or nothing: the target
 * holds either its old bytes or the new ones, and no temporary file is left beside it. The tests
 * work on real files in the fixture's directory and judge by what is on disk afterwards, mostly
 * with ReadBytes and Listing. Two of them put a HostFiles of their own in place through
 * ScopedHostFiles, to make a call fail or to record the mode of a create.
 */
#include "platform/dos/pending_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos/host_files.h"
#include "tests/support/recording_files.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using DosFilesTest = px::testing::TempDirTest;

TEST_F(DosFilesTest, ReplaceFileIsAtomicAndLeavesNoTemporaryFile) {
  WriteBytes("Target.ICN", {9, 9, 9});
  // The name differs in case from the one on disk, so this also checks that the existing
  // Target.ICN is found and keeps its spelling.
  ASSERT_EQ(ReplaceFile("TARGET.ICN", std::vector<uint8_t>{1, 2}).error(), kDosOk);
  EXPECT_EQ(ReadBytes("Target.ICN"), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"Target.ICN"}));

  ::chmod("Target.ICN", 0444);
  // A rename needs write permission on the directory alone, so mode 0444 would not stop it; the
  // refusal has to come from a look at the target's mode bits, which holds for root too.
  EXPECT_EQ(ReplaceFile("TARGET.ICN", std::vector<uint8_t>{3}).error(), kDosAccessDenied);
  EXPECT_EQ(ReadBytes("Target.ICN"), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"Target.ICN"}));
}

// Its temporary file's failures as well as its own name the target as given,
// whatever name the target has on disk.
TEST_F(DosFilesTest, ReplaceFileFailuresNameTheTargetAsGiven) {
  WriteBytes("Target.ICN", {9});
  WriteBytes("Locked.ICN", {9});
  ::chmod("Locked.ICN", 0444);
  struct Case {
    const char* name;
    int fail_write;
    int fail_flush;
    const char* place;
  };
  const Case cases[] = {
      {"LOCKED.ICN", 0, 0, "create LOCKED.ICN"},
      {"TARGET.ICN", 1, 0, "write TARGET.ICN"},
      {"TARGET.ICN", 0, 1, "close TARGET.ICN"},
  };
  for (const Case& c : cases) {
    testing::RecordingFiles files;
    files.fail_write = c.fail_write;
    files.fail_flush = c.fail_flush;
    ScopedHostFiles scoped(files);
    EXPECT_EQ(ReplaceFile(c.name, std::vector<uint8_t>{1, 2}).place(), c.place);
  }
  EXPECT_EQ(ReadBytes("Target.ICN"), (std::vector<uint8_t>{9}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"Locked.ICN", "Target.ICN"}));
}

TEST_F(DosFilesTest, PendingFileWithoutCommitLeavesTheTargetAlone) {
  WriteBytes("LIB.LIB", {1});
  {
    PendingFile pending;
    ASSERT_EQ(pending.Begin("LIB.LIB", "$$$$$$$$.ID").error(), kDosOk);
    ASSERT_EQ(pending.file().WriteExact(std::vector<uint8_t>{5, 5}).error(), kDosOk);
    EXPECT_TRUE(Exists("$$$$$$$$.ID"));
  }
  EXPECT_EQ(ReadBytes("LIB.LIB"), (std::vector<uint8_t>{1}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"LIB.LIB"}));

  // The same steps once more with Commit: the temporary name is free again, and this time the new
  // bytes reach LIB.LIB.
  PendingFile pending;
  ASSERT_EQ(pending.Begin("LIB.LIB", "$$$$$$$$.ID").error(), kDosOk);
  ASSERT_EQ(pending.file().WriteExact(std::vector<uint8_t>{5, 5}).error(), kDosOk);
  ASSERT_EQ(pending.Commit().error(), kDosOk);
  EXPECT_EQ(ReadBytes("LIB.LIB"), (std::vector<uint8_t>{5, 5}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"LIB.LIB"}));
}

// The permission bits each file made new was asked for.
class CreateModes : public HostFiles {
 public:
  std::vector<mode_t> modes;
  int Open(const char* path, int flags, mode_t mode) override {
    if ((flags & O_CREAT) != 0) modes.push_back(mode);
    return HostFiles::Open(path, flags, mode);
  }
};

TEST_F(DosFilesTest, ReplacedFileKeepsItsModeOwnerAndLinks) {
  // Each case: how the target is set up, what must hold afterwards.
  WriteBytes("PRIVATE.LIB", {1});
  ::chmod("PRIVATE.LIB", 0600);
  WriteBytes("GROUP.LIB", {1});
  ::chmod("GROUP.LIB", 0664);
  std::filesystem::create_directory("real");
  WriteBytes("real/TARGET.LIB", {1});
  ::chmod("real/TARGET.LIB", 0640);
  std::filesystem::create_symlink("real/TARGET.LIB", "LINK.LIB");
  for (std::string name : {"PRIVATE.LIB", "GROUP.LIB", "LINK.LIB"}) {
    struct stat before;
    // stat follows LINK.LIB, so before and after describe the real file behind it.
    ASSERT_EQ(::stat(name.c_str(), &before), 0);
    CreateModes creates;
    {
      ScopedHostFiles scoped(creates);
      ASSERT_EQ(ReplaceFile(name, std::vector<uint8_t>{2, 2}).error(), kDosOk) << name;
    }
    // Equality with a list of one also demands a single create per replacement. The mode compared
    // is the one asked for, before the umask: with umask 022 a request for 0664 gives 0644, yet
    // st_mode must read 0664 again below.
    EXPECT_EQ(creates.modes, std::vector<mode_t>{before.st_mode & 0777})
        << name << ": the temporary file is never open to more users than the old one";
    struct stat after;
    ASSERT_EQ(::stat(name.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << name;
    EXPECT_EQ(after.st_uid, before.st_uid) << name;
    EXPECT_EQ(after.st_gid, before.st_gid) << name;
    EXPECT_EQ(ReadBytes(name), (std::vector<uint8_t>{2, 2})) << name;
  }
  // A rename onto LINK.LIB itself would put a regular file where the link was, so the new file has
  // to land on real/TARGET.LIB.
  EXPECT_TRUE(std::filesystem::is_symlink("LINK.LIB")) << "the link stays a link";
  EXPECT_EQ(ReadBytes("real/TARGET.LIB"), (std::vector<uint8_t>{2, 2}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"GROUP.LIB", "LINK.LIB", "PRIVATE.LIB", "real"}));
}

TEST_F(DosFilesTest, ReplacedFileOfAnotherOwnerStaysTheirs) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  WriteBytes("THEIRS.LIB", {1});
  ASSERT_EQ(::chown("THEIRS.LIB", 65534, 65534), 0);
  ::chmod("THEIRS.LIB", 0640);
  ASSERT_EQ(ReplaceFile("THEIRS.LIB", std::vector<uint8_t>{2}).error(), kDosOk);
  struct stat after;
  ASSERT_EQ(::stat("THEIRS.LIB", &after), 0);
  EXPECT_EQ(after.st_uid, 65534u);
  EXPECT_EQ(after.st_gid, 65534u);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

TEST_F(DosFilesTest, CommitWithoutReplaceNeverTakesAnExistingName) {
  WriteBytes("NEW.LIB", {7});
  PendingFile pending;
  ASSERT_EQ(pending.Begin("NEW.LIB").error(), kDosOk);
  ASSERT_EQ(pending.file().WriteExact(std::vector<uint8_t>{1}).error(), kDosOk);
  EXPECT_EQ(pending.Commit(/*replace=*/false).error(), kDosFileExists);
  EXPECT_EQ(ReadBytes("NEW.LIB"), (std::vector<uint8_t>{7}));
  // The temporary file must be gone as soon as Commit fails, since pending is still alive when
  // Listing is read.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"NEW.LIB"}));
  std::filesystem::remove("NEW.LIB");
  // The refused Commit ended that attempt, and the same object can begin another; with the name
  // free, the commit without replace goes through.
  ASSERT_EQ(pending.Begin("NEW.LIB").error(), kDosOk);
  ASSERT_EQ(pending.file().WriteExact(std::vector<uint8_t>{1}).error(), kDosOk);
  EXPECT_EQ(pending.Commit(/*replace=*/false).error(), kDosOk);
  EXPECT_EQ(ReadBytes("NEW.LIB"), (std::vector<uint8_t>{1}));
}

}  // namespace
}  // namespace px
