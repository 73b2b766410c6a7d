#include "platform/dos/file_batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

using DosFilesTest = px::testing::TempDirTest;

TEST_F(DosFilesTest, FileBatchPutsFilesInPlaceOnlyAtCommit) {
  WriteBytes("Old.ICN", {1});
  FileBatch batch;
  PendingFile* file = nullptr;
  ASSERT_EQ(batch.Begin("OLD.ICN", &file).error(), kDosOk);
  ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{2, 2}).error(), kDosOk);
  ASSERT_EQ(batch.Finish().error(), kDosOk);
  ASSERT_EQ(batch.Begin("NEW.ICN", &file).error(), kDosOk);
  ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{3}).error(), kDosOk);
  ASSERT_EQ(batch.Finish().error(), kDosOk);
  ASSERT_EQ(batch.Begin("new.icn", &file).error(), kDosOk)
      << "the same name again, in another case";
  ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{4}).error(), kDosOk);
  ASSERT_EQ(batch.Finish().error(), kDosOk);
  EXPECT_EQ(ReadBytes("Old.ICN"), (std::vector<uint8_t>{1})) << "nothing replaced before Commit";
  EXPECT_FALSE(Exists("NEW.ICN"));

  ASSERT_EQ(batch.Commit().error(), kDosOk);
  EXPECT_EQ(batch.size(), 0u);
  EXPECT_EQ(ReadBytes("Old.ICN"), (std::vector<uint8_t>{2, 2}));
  EXPECT_EQ(ReadBytes("NEW.ICN"), (std::vector<uint8_t>{4})) << "the later file of one name wins";
  EXPECT_EQ(Listing(), (std::vector<std::string>{"NEW.ICN", "Old.ICN"}));
}

TEST_F(DosFilesTest, FileBatchNamesTheFileThatCouldNotBePutInPlace) {
  FileBatch batch;
  for (const char* name : {"A.ICN", "B.ICN", "C.ICN"}) {
    PendingFile* file = nullptr;
    ASSERT_EQ(batch.Begin(name, &file).error(), kDosOk);
    ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{7}).error(), kDosOk);
    ASSERT_EQ(batch.Finish().error(), kDosOk);
  }
  std::filesystem::create_directory("B.ICN");  // taken after its file was begun
  std::string failed;
  const DosResult committed = batch.Commit(&failed);
  EXPECT_EQ(committed.error(), kDosAccessDenied);
  EXPECT_EQ(committed.place(), "close B.ICN");
  EXPECT_EQ(failed, "B.ICN");
  EXPECT_EQ(ReadBytes("A.ICN"), (std::vector<uint8_t>{7})) << "the file before it is in place";
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ICN", "B.ICN"})) << "no temporary file left";
}

TEST_F(DosFilesTest, FileBatchDroppedWithoutCommitLeavesEverythingAsItWas) {
  WriteBytes("A.ICN", {1});
  {
    FileBatch batch;
    PendingFile* file = nullptr;
    ASSERT_EQ(batch.Begin("A.ICN", &file).error(), kDosOk);
    ASSERT_EQ(file->file().WriteExact(std::vector<uint8_t>{9}).error(), kDosOk);
    ASSERT_EQ(batch.Finish().error(), kDosOk);
    ::chmod("A.ICN", 0444);
    PendingFile* refused = nullptr;
    FileBatch other;
    EXPECT_EQ(other.Begin("A.ICN", &refused).error(), kDosAccessDenied);
  }
  EXPECT_EQ(ReadBytes("A.ICN"), (std::vector<uint8_t>{1}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.ICN"}));
}

}  // namespace
}  // namespace px
