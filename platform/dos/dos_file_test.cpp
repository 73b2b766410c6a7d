/*
 * Exercises ResolveName and DosFile on real files, comparing the DOS error number, the bytes or
 * the failure's place. A DosFile is often reused through several opens, which works because an
 * open first closes the handle it still holds. The test of failure places also puts a
 * RecordingFiles host in the way, so that a chosen flush or write can be made to fail.
 */
#include "platform/dos/dos_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/dos/host_files.h"
#include "tests/support/recording_files.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using DosFilesTest = px::testing::TempDirTest;

TEST_F(DosFilesTest, ResolveNamePrefersAnExactMatchThenAnyCase) {
  WriteBytes("Icon1.ics", {1});
  EXPECT_EQ(ResolveName("ICON1.ICS"), "Icon1.ics");
  EXPECT_EQ(ResolveName("icon1.ics"), "Icon1.ics");
  // Needs a file system that tells case apart. With both spellings present, the Exists check at
  // the top of ResolveName returns before any folder is scanned.
  WriteBytes("ICON1.ICS", {2});
  EXPECT_EQ(ResolveName("ICON1.ICS"), "ICON1.ICS");
  EXPECT_EQ(ResolveName("NEW.ICN"), "NEW.ICN");
  std::filesystem::create_directory("Sub");
  WriteBytes("Sub/a.ics", {3});
  // "Sub" matches exactly and is kept; only the last component is then looked up without regard to
  // case, inside that folder.
  EXPECT_EQ(ResolveName("Sub/A.ICS"), "Sub/a.ics");
}

TEST_F(DosFilesTest, OpenErrorsAreDosNumbers) {
  DosFile file;
  EXPECT_EQ(file.OpenReadWrite("missing.ics").error(), kDosFileNotFound);
  // ENOENT by itself maps to kDosFileNotFound, so it is OpenError that tells a missing folder from
  // a missing file.
  EXPECT_EQ(file.OpenReadWrite("nodir/missing.ics").error(), kDosPathNotFound);
  std::filesystem::create_directory("adir");
  EXPECT_EQ(file.OpenReadWrite("adir").error(), kDosAccessDenied);
  // The host lets a directory be opened for reading, so this refusal comes from the fstat check
  // after the open.
  EXPECT_EQ(file.OpenRead("adir").error(), kDosAccessDenied);
  WriteBytes("ro.ics", {1, 2, 3});
  ::chmod("ro.ics", 0444);
  EXPECT_EQ(file.OpenReadWrite("ro.ics").error(), kDosAccessDenied);
  // Create passes O_TRUNC, so OpenForWriting looks at the file's mode before the host open could
  // empty it.
  EXPECT_EQ(file.Create("ro.ics").error(), kDosAccessDenied);
  EXPECT_EQ(ReadBytes("ro.ics").size(), 3u) << "a refused create must not truncate";
  EXPECT_EQ(file.OpenRead("ro.ics").error(), kDosOk);
}

TEST_F(DosFilesTest, ExactReadsAndWrites) {
  DosFile file;
  ASSERT_EQ(file.Create("a.bin").error(), kDosOk);
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
  ASSERT_EQ(file.WriteExact(data).error(), kDosOk);
  uint64_t size = 0;
  ASSERT_EQ(file.Size(&size).error(), kDosOk);
  EXPECT_EQ(size, 5u);
  ASSERT_EQ(file.Seek(1).error(), kDosOk);
  std::vector<uint8_t> three(3);
  ASSERT_EQ(file.ReadExact(three).error(), kDosOk);
  EXPECT_EQ(three, (std::vector<uint8_t>{2, 3, 4}));
  // The read before left the position at 4, so one byte comes, then the end: a count of 1 against
  // 3 is a short read.
  EXPECT_EQ(file.ReadExact(three).error(), kDosShortRead);
  ASSERT_EQ(file.Close().error(), kDosOk);

  std::vector<uint8_t> whole(5);
  // The file on disk is a.bin: the first open finds nothing under the given name, and OpenExisting
  // tries again with the resolved one.
  ASSERT_EQ(file.OpenReadWrite("A.BIN").error(), kDosOk) << "the name without regard to case";
  ASSERT_EQ(file.ReadExact(whole).error(), kDosOk);
  EXPECT_EQ(whole, data);

  // At an offset: the file's position stays where it was.
  ASSERT_EQ(file.Seek(2).error(), kDosOk);
  ASSERT_EQ(file.WriteExactAt(std::vector<uint8_t>{9, 8}, 3).error(), kDosOk);
  size_t count = 0;
  ASSERT_EQ(file.ReadAt(whole, 1, &count).error(), kDosOk);
  EXPECT_EQ(count, 4u) << "up to the end of the file";
  // The file now holds 1, 2, 3, 9, 8. Four bytes from offset 1 fill the front of the buffer, and
  // the final 5 is left from the earlier read.
  EXPECT_EQ(whole, (std::vector<uint8_t>{2, 3, 9, 8, 5}));
  uint64_t at = 0;
  ASSERT_EQ(file.Position(&at).error(), kDosOk);
  EXPECT_EQ(at, 2u);
}

TEST_F(DosFilesTest, CopyFromAppendsARangeOfAnotherFile) {
  std::vector<uint8_t> bytes(200000);  // more than one pass of a plain copy
  // The i / 251 term keeps the pattern from repeating every 256 bytes (byte 0 is 0, byte 256 is
  // 1), so a piece copied from a wrong offset shows.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  WriteBytes("SRC.BIN", bytes);
  DosFile source;
  DosFile copy;
  ASSERT_EQ(source.OpenRead("SRC.BIN").error(), kDosOk);
  ASSERT_EQ(copy.Create("COPY.BIN").error(), kDosOk);
  ASSERT_EQ(copy.WriteExact(std::vector<uint8_t>{9, 9}).error(), kDosOk);
  // Starts true to show that CopyFrom clears it.
  bool read_failed = true;
  ASSERT_EQ(copy.CopyFrom(source, 5, 150000, &read_failed).error(), kDosOk);
  EXPECT_FALSE(read_failed);
  ASSERT_EQ(copy.CopyFrom(source, 0, 0, &read_failed).error(), kDosOk) << "an empty range";
  ASSERT_EQ(copy.CopyFrom(source, 199990, 10, &read_failed).error(), kDosOk) << "the last bytes";
  // Only five bytes remain at 199995. They are appended before the end of the source is noticed,
  // so a failed copy still leaves the target longer.
  EXPECT_EQ(copy.CopyFrom(source, 199995, 10, &read_failed).error(), kDosShortRead);
  EXPECT_TRUE(read_failed) << "the source ended";
  ASSERT_EQ(copy.Close().error(), kDosOk);
  std::vector<uint8_t> expected = {9, 9};
  expected.insert(expected.end(), bytes.begin() + 5, bytes.begin() + 150005);
  expected.insert(expected.end(), bytes.end() - 10, bytes.end());
  std::vector<uint8_t> written = ReadBytes("COPY.BIN");
  // Expected is 2 + 150000 + 10 = 150012 bytes, and the five extra ones are cut off. A file that
  // came out too short stays short and fails the comparison.
  written.resize(std::min(written.size(), expected.size()));  // what the short copy got is extra
  EXPECT_EQ(written, expected);
  uint64_t position = 0;
  ASSERT_EQ(source.Position(&position).error(), kDosOk);
  EXPECT_EQ(position, 0u) << "the source's own position is not moved";
}

// A failure names the file as its open was given it (not as resolved), after
// the word the run-time error report shows for the operation.
TEST_F(DosFilesTest, FailuresArePlacedWithTheNameAsGiven) {
  WriteBytes("Icon1.ics", {1, 2, 3});
  WriteBytes("ro.ics", {1});
  ::chmod("ro.ics", 0444);
  testing::RecordingFiles files;
  ScopedHostFiles scoped(files);
  DosFile file;
  DosFile source;
  std::vector<uint8_t> four(4);
  bool read_failed = false;
  uint64_t size = 0;
  // Opened for reading only, which is what makes the write and truncate rows fail. The spelling
  // differs from the one on disk, so a place built from the resolved name would not match.
  const auto open_icon = [&] { ASSERT_TRUE(file.OpenRead("ICON1.ICS").ok()); };
  const auto create_new = [&] { ASSERT_TRUE(file.Create("New.Bin").ok()); };
  struct Case {
    const char* what;
    std::function<void()> before;
    std::function<DosResult()> fails;
    const char* place;
  };
  // The rows share both handles and depend on their order: the size row has no setup and fails
  // because the seek row closed the file. The name outlives Close, so the place can still give it.
  const Case cases[] = {
      {"open", [] {}, [&] { return file.OpenRead("NODIR/MISSING.ICS"); }, "open NODIR/MISSING.ICS"},
      {"create", [] {}, [&] { return file.Create("RO.ICS"); }, "create RO.ICS"},
      {"short read", open_icon, [&] { return file.ReadExact(four); }, "read ICON1.ICS"},
      {"write", open_icon, [&] { return file.WriteExact(four); }, "write ICON1.ICS"},
      {"truncate", open_icon, [&] { return file.Truncate(); }, "write ICON1.ICS"},
      {"flush", create_new,
       [&] {
         // Counted from the flushes so far, so the one about to be made is the one that fails.
         files.fail_flush = files.flushes + 1;
         return file.Sync();
       },
       "flush New.Bin"},
      {"copy from a short source",
       [&] {
         // The source has three bytes and four are asked for, so the copy runs into its end.
         create_new();
         ASSERT_TRUE(source.OpenRead("icon1.ICS").ok());
       },
       [&] { return file.CopyFrom(source, 0, 4, &read_failed); }, "read icon1.ICS"},
      {"copy to a full disk",
       [&] {
         create_new();
         ASSERT_TRUE(source.OpenRead("icon1.ICS").ok());
         files.fail_write = files.writes + 1;
       },
       [&] { return file.CopyFrom(source, 0, 3, &read_failed); }, "write New.Bin"},
      {"seek when closed",
       [&] {
         open_icon();
         ASSERT_TRUE(file.Close().ok());
       },
       [&] { return file.Seek(1); }, "seek ICON1.ICS"},
      {"size when closed", [] {}, [&] { return file.Size(&size); }, "size ICON1.ICS"},
  };
  for (const Case& c : cases) {
    c.before();
    const DosResult failed = c.fails();
    EXPECT_FALSE(failed.ok()) << c.what;
    EXPECT_EQ(failed.place(), c.place) << c.what;
  }
  // The short-source row had set the flag, so false here also shows that the later copy reset it.
  EXPECT_FALSE(read_failed) << "the last copy's write failed, not its read";
}

TEST_F(DosFilesTest, ShortWriteOnAFullDevice) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  DosFile file;
  // A character device gets past Open, which refuses directories, FIFOs and sockets.
  ASSERT_EQ(file.OpenReadWrite("/dev/full").error(), kDosOk);
  // The device answers each write with ENOSPC, which WritePieces turns into kDosShortWrite.
  EXPECT_EQ(file.WriteExact(std::vector<uint8_t>(10, 7)).error(), kDosShortWrite);
}

}  // namespace
}  // namespace px
