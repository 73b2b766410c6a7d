#include "platform/dos/dos_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

using DosFilesTest = px::testing::TempDirTest;

TEST_F(DosFilesTest, ResolveNamePrefersAnExactMatchThenAnyCase) {
  WriteBytes("Icon1.ics", {1});
  EXPECT_EQ(ResolveName("ICON1.ICS"), "Icon1.ics");
  EXPECT_EQ(ResolveName("icon1.ics"), "Icon1.ics");
  WriteBytes("ICON1.ICS", {2});
  EXPECT_EQ(ResolveName("ICON1.ICS"), "ICON1.ICS");
  EXPECT_EQ(ResolveName("NEW.ICN"), "NEW.ICN");
  std::filesystem::create_directory("Sub");
  WriteBytes("Sub/a.ics", {3});
  EXPECT_EQ(ResolveName("Sub/A.ICS"), "Sub/a.ics");
}

TEST_F(DosFilesTest, OpenErrorsAreDosNumbers) {
  DosFile file;
  EXPECT_EQ(file.OpenReadWrite("missing.ics"), kDosFileNotFound);
  EXPECT_EQ(file.OpenReadWrite("nodir/missing.ics"), kDosPathNotFound);
  std::filesystem::create_directory("adir");
  EXPECT_EQ(file.OpenReadWrite("adir"), kDosAccessDenied);
  EXPECT_EQ(file.OpenRead("adir"), kDosAccessDenied);
  WriteBytes("ro.ics", {1, 2, 3});
  ::chmod("ro.ics", 0444);
  EXPECT_EQ(file.OpenReadWrite("ro.ics"), kDosAccessDenied);
  EXPECT_EQ(file.Create("ro.ics"), kDosAccessDenied);
  EXPECT_EQ(ReadBytes("ro.ics").size(), 3u) << "a refused create must not truncate";
  EXPECT_EQ(file.OpenRead("ro.ics"), kDosOk);
}

TEST_F(DosFilesTest, ExactReadsAndWrites) {
  DosFile file;
  ASSERT_EQ(file.Create("a.bin"), kDosOk);
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
  ASSERT_EQ(file.WriteExact(data), kDosOk);
  uint64_t size = 0;
  ASSERT_EQ(file.Size(&size), kDosOk);
  EXPECT_EQ(size, 5u);
  ASSERT_EQ(file.Seek(1), kDosOk);
  std::vector<uint8_t> three(3);
  ASSERT_EQ(file.ReadExact(three), kDosOk);
  EXPECT_EQ(three, (std::vector<uint8_t>{2, 3, 4}));
  EXPECT_EQ(file.ReadExact(three), kDosShortRead);
  ASSERT_EQ(file.Close(), kDosOk);

  std::vector<uint8_t> whole(5);
  ASSERT_EQ(file.OpenReadWrite("A.BIN"), kDosOk) << "the name without regard to case";
  ASSERT_EQ(file.ReadExact(whole), kDosOk);
  EXPECT_EQ(whole, data);
}

TEST_F(DosFilesTest, CopyFromAppendsARangeOfAnotherFile) {
  std::vector<uint8_t> bytes(200000);  // more than one pass of a plain copy
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  WriteBytes("SRC.BIN", bytes);
  DosFile source;
  DosFile copy;
  ASSERT_EQ(source.OpenRead("SRC.BIN"), kDosOk);
  ASSERT_EQ(copy.Create("COPY.BIN"), kDosOk);
  ASSERT_EQ(copy.WriteExact(std::vector<uint8_t>{9, 9}), kDosOk);
  bool read_failed = true;
  ASSERT_EQ(copy.CopyFrom(source, 5, 150000, &read_failed), kDosOk);
  EXPECT_FALSE(read_failed);
  ASSERT_EQ(copy.CopyFrom(source, 0, 0, &read_failed), kDosOk) << "an empty range";
  ASSERT_EQ(copy.CopyFrom(source, 199990, 10, &read_failed), kDosOk) << "the last bytes";
  EXPECT_EQ(copy.CopyFrom(source, 199995, 10, &read_failed), kDosShortRead);
  EXPECT_TRUE(read_failed) << "the source ended";
  ASSERT_EQ(copy.Close(), kDosOk);
  std::vector<uint8_t> expected = {9, 9};
  expected.insert(expected.end(), bytes.begin() + 5, bytes.begin() + 150005);
  expected.insert(expected.end(), bytes.end() - 10, bytes.end());
  std::vector<uint8_t> written = ReadBytes("COPY.BIN");
  written.resize(std::min(written.size(), expected.size()));  // what the short copy got is extra
  EXPECT_EQ(written, expected);
  uint64_t position = 0;
  ASSERT_EQ(source.Position(&position), kDosOk);
  EXPECT_EQ(position, 0u) << "the source's own position is not moved";
}

TEST_F(DosFilesTest, ShortWriteOnAFullDevice) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  DosFile file;
  ASSERT_EQ(file.OpenReadWrite("/dev/full"), kDosOk);
  EXPECT_EQ(file.WriteExact(std::vector<uint8_t>(10, 7)), kDosShortWrite);
}

}  // namespace
}  // namespace px
