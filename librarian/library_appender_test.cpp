/*
 * Runs the appender on real files in a temporary directory and compares the bytes on disk
 * afterwards with a library built from the same members. The cases cover a fresh library,
 * leftovers behind the members, an append of nothing, refused files and the largest count.
 */
#include "librarian/library_appender.h"

#include <gtest/gtest.h>

#include "librarian/test_icons.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::Concat;
using px::testing::LibraryHeaderBytes;
using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using LibraryAppenderTest = px::testing::TempDirTest;

TEST_F(LibraryAppenderTest, NewLibraryIsTheThirteenByteHeader) {
  LibraryAppender library("NEW.LIB");
  ASSERT_TRUE(library.Create("NEW.LIB").ok());
  ASSERT_TRUE(library.Finish().ok());
  // 0x0A is the length of the ten characters that follow; the last two bytes are the member count,
  // low byte first.
  EXPECT_EQ(ReadBytes("NEW.LIB"), (std::vector<uint8_t>{0x0A, 'T', 'I', 'L', 'E', ' ', 'V', 'L',
                                                        'T', ' ', '1', 0x00, 0x00}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"NEW.LIB"})) << "no temporary file left";
}

TEST_F(LibraryAppenderTest, MembersFollowTheLastOneUnchangedAndTheCountRises) {
  auto a = MakeIcn("A.ICN", "one", 100);
  // 65488 image bytes and the 47-byte ICN header make a member of exactly 65535 bytes.
  auto b = MakeIcn("B.ICN", "two", 65535 - 47, 3);
  // Repeats the first member's name: appending does not look for duplicates.
  auto c = MakeIcn("A.ICN", "one again", 0);
  WriteBytes("T.LIB", MakeLibrary({a}));
  LibraryAppender library("T.LIB");
  ASSERT_TRUE(library.Open("T.LIB").ok());
  EXPECT_EQ(library.member_count(), 1);
  ASSERT_TRUE(library.Append(b).ok());
  ASSERT_TRUE(library.Append(c).ok());
  ASSERT_TRUE(library.Finish().ok());
  EXPECT_EQ(ReadBytes("T.LIB"), MakeLibrary({a, b, c}));
}

TEST_F(LibraryAppenderTest, BytesLeftByAFailedAppendNeverStandBetweenMembers) {
  auto a = MakeIcn("A.ICN", "one", 100);
  auto b = MakeIcn("B.ICN", "two", 20);
  // A long run of leftovers (longer than what is added) and a short one.
  for (size_t junk : {size_t{5000}, size_t{3}}) {
    // The added member takes 47 + 20 = 67 bytes, so 5000 leftovers reach past it and must be cut
    // off, while 3 are overwritten.
    WriteBytes("T.LIB", Concat(MakeLibrary({a}), std::vector<uint8_t>(junk, 0xEE)));
    LibraryAppender library("T.LIB");
    ASSERT_TRUE(library.Open("T.LIB").ok());
    ASSERT_TRUE(library.Append(b).ok());
    ASSERT_TRUE(library.Finish().ok());
    EXPECT_EQ(ReadBytes("T.LIB"), MakeLibrary({a, b})) << junk << " bytes left over";
  }
}

TEST_F(LibraryAppenderTest, NothingAppendedLeavesTheMembersAsTheyWere) {
  auto a = MakeIcn("A.ICN", "one", 100);
  WriteBytes("T.LIB", MakeLibrary({a}));
  LibraryAppender library("T.LIB");
  ASSERT_TRUE(library.Open("T.LIB").ok());
  // With the counts equal, Finish skips the header write and finds no tail to cut.
  ASSERT_TRUE(library.Finish().ok());
  EXPECT_EQ(ReadBytes("T.LIB"), MakeLibrary({a}));
}

TEST_F(LibraryAppenderTest, RefusesToTouchANonLibraryOrATruncatedOne) {
  const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'l',
                                     'i', 'b', 'r', 'a', 'r', 'y'};
  auto truncated = MakeLibrary({MakeIcn("A.ICN", "one", 100)});
  truncated.resize(truncated.size() - 10);
  struct Case {
    std::vector<uint8_t> bytes;
    int error;
  };
  // The text is 13 bytes, just enough for a header, so the signature refuses it and not the
  // length. The last case counts two members but holds one.
  const Case cases[] = {{text, kDosFormatInvalid},
                        {truncated, kDosShortRead},
                        {Concat(LibraryHeaderBytes(2), MakeIcn("A.ICN", "", 1)), kDosShortRead}};
  for (const Case& c : cases) {
    WriteBytes("T.LIB", c.bytes);
    LibraryAppender library("T.LIB");
    EXPECT_EQ(library.Open("T.LIB").error(), c.error);
    EXPECT_EQ(ReadBytes("T.LIB"), c.bytes);
  }
}

TEST_F(LibraryAppenderTest, FullAtTheLargestCount) {
  std::vector<uint8_t> bytes = LibraryHeaderBytes(65535);
  auto member = MakeIcn("A.ICN", "", 0);
  // Members without an image keep the file near 3 MB: 65535 times 47 bytes, plus the header.
  for (int i = 0; i < 65535; ++i) bytes.insert(bytes.end(), member.begin(), member.end());
  WriteBytes("T.LIB", bytes);
  LibraryAppender library("T.LIB");
  ASSERT_TRUE(library.Open("T.LIB").ok());
  EXPECT_TRUE(library.Full());
}

}  // namespace
}  // namespace px
