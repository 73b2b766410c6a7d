/*
 * Checks a buffered reader against files whose bytes are known in advance. Reads and skips of many
 * sizes must give the same bytes as the file and keep position() in step with the file offset. A
 * request that goes past the end given to the reader must come back as kDosShortRead.
 */
#include "librarian/block_reader.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

using BlockReaderTest = px::testing::TempDirTest;

// The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0, while byte 256 is 256 *
// 31 + 1, which is 1 modulo 256. Data taken from an offset wrong by 256 is therefore noticed.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + i / 251);
  return bytes;
}

TEST_F(BlockReaderTest, ReadsAndSkipsAcrossBufferBoundaries) {
  const size_t size = 4 * BlockReader::kBufferSize + 123;
  const auto bytes = Pattern(size);
  WriteBytes("f.bin", bytes);
  DosFile file;
  ASSERT_EQ(file.OpenRead("f.bin").error(), kDosOk);
  // The handle is placed at the same offset the reader is told it starts from, and at counts from
  // there too.
  ASSERT_EQ(file.Seek(7).error(), kDosOk);
  BlockReader reader(file, 7, size);
  // Reads and skips of sizes that straddle the buffer's end, and one larger
  // than the buffer, each checked against the file's bytes.
  const std::vector<std::pair<bool, size_t>> steps = {{true, 0},  // an empty image block
                                                      {true, 47},
                                                      {false, 1000},
                                                      {true, BlockReader::kBufferSize - 500},
                                                      {true, 2000},
                                                      {false, BlockReader::kBufferSize + 10},
                                                      {true, BlockReader::kBufferSize + 5},
                                                      {true, 1}};
  size_t at = 7;
  for (auto [read, count] : steps) {
    if (read) {
      std::vector<uint8_t> got(count);
      ASSERT_EQ(reader.Read(got).error(), kDosOk) << "at " << at;
      EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + static_cast<long>(at)))
          << "at " << at;
    } else {
      // A skip returns no bytes to compare, so a wrong one shows in position() or in the read that
      // follows.
      ASSERT_EQ(reader.Skip(count).error(), kDosOk) << "at " << at;
    }
    at += count;
    EXPECT_EQ(reader.position(), at);
  }
  const size_t left = size - at;
  // The steps end 2570 bytes past three buffers, so one buffer less 2447 bytes is left; asking for
  // one byte more must fail.
  std::vector<uint8_t> too_many(left + 1);
  EXPECT_EQ(reader.Read(too_many).error(), kDosShortRead);
}

TEST_F(BlockReaderTest, SkipPastTheEndIsShort) {
  WriteBytes("f.bin", Pattern(100));
  DosFile file;
  ASSERT_EQ(file.OpenRead("f.bin").error(), kDosOk);
  BlockReader reader(file, 0, 100);
  std::vector<uint8_t> ten(10);
  ASSERT_EQ(reader.Read(ten).error(), kDosOk);
  // With 10 of 100 bytes read, 90 are left. The refused skip of 91 must not use them up, or the
  // skip of 90 would fail.
  EXPECT_EQ(reader.Skip(91).error(), kDosShortRead);
  EXPECT_EQ(reader.Skip(90).error(), kDosOk);
  EXPECT_EQ(reader.Skip(0).error(), kDosOk);
  EXPECT_EQ(reader.Skip(1).error(), kDosShortRead);
}

}  // namespace
}  // namespace px
