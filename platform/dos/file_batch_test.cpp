/*
 * Runs FileBatch against real folders: each test writes small files through Begin, WriteExact and
 * Finish, then compares the folder's names and bytes before and after Commit or destruction.
 * Temporary files lie beside their targets, so comparing the whole sorted listing also shows that
 * none was left behind. Two tests run over every folder from Folders(), since a batch flushes on a
 * disk but not on tmpfs. The last test needs a child process, because it gives up root and lowers
 * a process limit for good.
 */
#include "platform/dos/file_batch.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

using DosFilesTest = px::testing::TempDirTest;

// Sorted because directory_iterator promises no order; an empty dir means the current folder.
std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

constexpr decltype(statfs::f_type) kTmpfsMagic = 0x01021994;  // statfs f_type

// The folders a batch is tried in: the test's own, and one on tmpfs, whose
// files are not flushed (when the machine has one at /dev/shm).
class FileBatchTest : public px::testing::TempDirTest {
 protected:
  void TearDown() override {
    // Empty unless Folders() found a tmpfs, so remove_all is never given an empty path.
    if (!memory_.empty()) std::filesystem::remove_all(memory_);
    TempDirTest::TearDown();
  }
  std::vector<std::string> Folders() {
    // Each folder ends in a slash, so that dir + name is a path as it stands.
    std::vector<std::string> folders = {"sub/"};
    std::filesystem::create_directory("sub");
    struct statfs fs {};
    if (::statfs("/dev/shm", &fs) == 0 && fs.f_type == kTmpfsMagic) {
      // The process id keeps test processes that run at the same time out of each other's folder.
      memory_ = "/dev/shm/px_file_batch_" + std::to_string(::getpid()) + "/";
      std::filesystem::create_directory(memory_);
      folders.push_back(memory_);
    }
    return folders;
  }

 private:
  std::string memory_;
};

TEST_F(FileBatchTest, PutsFilesInPlaceOnlyAtCommit) {
  for (const std::string& dir : Folders()) {
    WriteBytes(dir + "Old.ICN", {1});
    FileBatch batch;
    PendingFile* file = nullptr;
    // Resolves to Old.ICN through the listing's upper-cased key, so Commit replaces that file and
    // adds no second name.
    ASSERT_EQ(batch.Begin(dir + "OLD.ICN", &file).error(), kDosOk);
    ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{2, 2}).error(), kDosOk);
    ASSERT_EQ(batch.Finish().error(), kDosOk);
    ASSERT_EQ(batch.Begin(dir + "NEW.ICN", &file).error(), kDosOk);
    ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{3}).error(), kDosOk);
    ASSERT_EQ(batch.Finish().error(), kDosOk);
    // The listing learned NEW.ICN from the Begin before, so this resolves to NEW.ICN though no
    // such file exists yet. Two pending files then share one target, and Commit renames them in
    // order: {3} first, then {4} over it.
    ASSERT_EQ(batch.Begin(dir + "new.icn", &file).error(), kDosOk)
        << "the same name again, in another case";
    ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{4}).error(), kDosOk);
    ASSERT_EQ(batch.Finish().error(), kDosOk);
    EXPECT_EQ(ReadBytes(dir + "Old.ICN"), (std::vector<uint8_t>{1}))
        << "nothing replaced before Commit";
    EXPECT_FALSE(Exists(dir + "NEW.ICN"));

    ASSERT_EQ(batch.Commit().error(), kDosOk) << dir;
    EXPECT_EQ(batch.size(), 0u);
    EXPECT_EQ(ReadBytes(dir + "Old.ICN"), (std::vector<uint8_t>{2, 2})) << dir;
    EXPECT_EQ(ReadBytes(dir + "NEW.ICN"), (std::vector<uint8_t>{4}))
        << "the later file of one name wins";
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"NEW.ICN", "Old.ICN"})) << dir;
  }
}

TEST_F(FileBatchTest, NamesTheFileThatCouldNotBePutInPlace) {
  for (const std::string& dir : Folders()) {
    FileBatch batch;
    for (const char* name : {"A.ICN", "B.ICN", "C.ICN"}) {
      PendingFile* file = nullptr;
      ASSERT_EQ(batch.Begin(dir + name, &file).error(), kDosOk);
      ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{7}).error(), kDosOk);
      ASSERT_EQ(batch.Finish().error(), kDosOk);
    }
    // A file cannot be renamed over a directory, so Commit puts A.ICN in place, stops at B.ICN and
    // never renames C.ICN.
    std::filesystem::create_directory(dir + "B.ICN");  // taken after its file was begun
    std::string failed;
    const DosResult committed = batch.Commit(&failed);
    EXPECT_EQ(committed.error(), kDosAccessDenied) << dir;
    EXPECT_EQ(committed.place(), "close " + dir + "B.ICN");
    EXPECT_EQ(failed, dir + "B.ICN");
    EXPECT_EQ(ReadBytes(dir + "A.ICN"), (std::vector<uint8_t>{7}))
        << "the file before it is in place";
    // B.ICN here is the directory; C.ICN's temporary file went when Commit cleared the batch.
    EXPECT_EQ(NamesIn(dir), (std::vector<std::string>{"A.ICN", "B.ICN"}))
        << "no temporary file left";
  }
}

TEST_F(DosFilesTest, FileBatchDroppedWithoutCommitLeavesEverythingAsItWas) {
  WriteBytes("A.ICN", {1});
  {
    // The inner block ends both batches before the folder is checked, as it is the destructor that
    // removes the temporary file.
    FileBatch batch;
    PendingFile* file = nullptr;
    ASSERT_EQ(batch.Begin("A.ICN", &file).error(), kDosOk);
    ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{9}).error(), kDosOk);
    ASSERT_EQ(batch.Finish().error(), kDosOk);
    ::chmod("A.ICN", 0444);
    PendingFile* refused = nullptr;
    // A new batch takes its own listing, finds A.ICN there and so has the target looked at: the
    // read-only file is refused at Begin, before anything is written.
    FileBatch other;
    EXPECT_EQ(other.Begin("A.ICN", &refused).error(), kDosAccessDenied);
  }
  EXPECT_EQ(ReadBytes("A.ICN"), (std::vector<uint8_t>{1}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ICN"}));
}

// The flushes of a batch go to the kernel together through an io_uring, whose
// worker threads count against the user's process limit. A user at that limit
// gets each flush back cancelled, which is no write failure: the batch
// flushes those files itself and puts them in place.
TEST_F(DosFilesTest, FileBatchCommitsWhenTheKernelCancelsItsFlushes) {
  constexpr uid_t kNobody = 65534;
  if (::geteuid() != 0) GTEST_SKIP() << "not root: cannot run as a user at its process limit";
  // The child creates its files here after it has given up root.
  ASSERT_EQ(::chown(".", kNobody, kNobody), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // This process is the user's one process allowed: the ring gets no worker.
    const rlimit one{1, 1};
    // Groups go before the user id, since changing them needs the root rights that setresuid gives
    // up.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0) {
      ::_exit(2);
    }
    FileBatch batch;
    // Two files, because SyncTogether sets up a ring only for more than one.
    for (const char* name : {"A.ICN", "B.ICN"}) {
      PendingFile* file = nullptr;
      if (!batch.Begin(name, &file).ok() ||
          !file->file().WriteExact(std::vector<uint8_t>{7}).ok() || !batch.Finish().ok()) {
        ::_exit(3);
      }
    }
    ::_exit(batch.Commit().error());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // The exit status means something only if the child was not ended by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kDosOk) << "the commit's DOS error, or 2 setup, 3 writing";
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ICN", "B.ICN"}));
}

}  // namespace
}  // namespace px
