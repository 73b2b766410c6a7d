/*
 * Checks that buffered writes reach the file complete and in order, that small ones wait for
 * Flush, and that written() counts what the file accepted and not what was handed in. The last
 * test makes a chosen write fail through a recording file layer.
 */
#include "librarian/block_writer.h"

#include <gtest/gtest.h>

#include "platform/dos/host_files.h"
#include "tests/support/recording_files.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using BlockWriterTest = px::testing::TempDirTest;

TEST_F(BlockWriterTest, SmallAndLargeWritesLandInOrder) {
  std::vector<uint8_t> expected;
  DosFile file;
  ASSERT_EQ(file.Create("f.bin").error(), kDosOk);
  {
    BlockWriter writer(file);
    // 13 and 47 wait as 60 bytes; the third size would overflow the buffer, so the 60 go out
    // first. The 100 push out the third block in the same way, the double-size block goes straight
    // to the file after them, and the last 5 wait for Flush.
    const size_t sizes[] = {
        13, 47, BlockWriter::kBufferSize - 30, 100, BlockWriter::kBufferSize * 2, 5};
    uint8_t value = 0;
    for (size_t size : sizes) {
      // A new value for each chunk makes a swapped or repeated chunk visible.
      std::vector<uint8_t> chunk(size, ++value);
      ASSERT_EQ(writer.Write(chunk).error(), kDosOk);
      expected.insert(expected.end(), chunk.begin(), chunk.end());
    }
    ASSERT_EQ(writer.Flush().error(), kDosOk);
  }
  ASSERT_EQ(file.Close().error(), kDosOk);
  EXPECT_EQ(ReadBytes("f.bin"), expected);
}

TEST_F(BlockWriterTest, NothingReachesTheFileBeforeFlush) {
  DosFile file;
  ASSERT_EQ(file.Create("f.bin").error(), kDosOk);
  BlockWriter writer(file);
  ASSERT_EQ(writer.Write(std::vector<uint8_t>(100, 1)).error(), kDosOk);
  EXPECT_TRUE(ReadBytes("f.bin").empty());
  ASSERT_EQ(writer.Flush().error(), kDosOk);
  EXPECT_EQ(ReadBytes("f.bin").size(), 100u);
}

TEST_F(BlockWriterTest, WrittenCountsOnlyTheBytesTheFileTook) {
  testing::RecordingFiles files;
  files.fail_write = 2;
  ScopedHostFiles scoped(files);
  DosFile file;
  ASSERT_EQ(file.Create("f.bin").error(), kDosOk);
  BlockWriter writer(file);
  ASSERT_EQ(writer.Write(std::vector<uint8_t>(100, 1)).error(), kDosOk);
  EXPECT_EQ(writer.written(), 0u) << "still in the buffer";
  // The buffer goes out (write 1), then the large block straight (write 2, which fails).
  EXPECT_NE(writer.Write(std::vector<uint8_t>(BlockWriter::kBufferSize, 2)).error(), kDosOk);
  // The 100 flushed bytes count and the failed block does not. The buffer is empty by then, so the
  // next 10 bytes bring the count to 110.
  EXPECT_EQ(writer.written(), 100u);
  ASSERT_EQ(writer.Write(std::vector<uint8_t>(10, 3)).error(), kDosOk);
  ASSERT_EQ(writer.Flush().error(), kDosOk);
  EXPECT_EQ(writer.written(), 110u);
  ASSERT_EQ(file.Close().error(), kDosOk);
  EXPECT_EQ(ReadBytes("f.bin").size(), 110u);
}

}  // namespace
}  // namespace px
