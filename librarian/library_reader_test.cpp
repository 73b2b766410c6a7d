/*
 * Gives the reader small library files and checks what the walk returns, where it stops and which
 * error it reports. Walk makes a full pass that reads every image; tests about skipping, the
 * position or opening itself drive the reader directly. Damaged libraries are made by cutting or
 * patching a well-formed one, so the point of failure is known.
 */
#include "librarian/library_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "librarian/test_icons.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using LibraryReaderTest = px::testing::TempDirTest;

// Walks the whole library, reading every image; the names in order.
DosResult Walk(std::string_view name, std::vector<std::string>* names,
               std::vector<std::vector<uint8_t>>* images = nullptr) {
  // The shown name is fixed, so failure places say T.LIB whatever name is opened.
  LibraryReader reader("T.LIB");
  if (DosResult status = reader.Open(name); !status.ok()) return status;
  LibraryMember member;
  std::vector<uint8_t> image;
  while (!reader.AtEnd()) {
    if (DosResult status = reader.NextMember(&member); !status.ok()) return status;
    if (DosResult status = reader.ReadImage(&image); !status.ok()) return status;
    // Recorded only once the image is in, so after a failure the list holds just the members that
    // were whole.
    names->push_back(member.name());
    if (images != nullptr) images->push_back(image);
  }
  return reader.Close();
}

TEST_F(LibraryReaderTest, WalksCountedMembersInOrder) {
  auto a = MakeIcn("A.ICN", "first", 300);
  auto b = MakeIcn("B.ICN", "", 65535, 9);  // the largest image allowed
  auto c = MakeIcn("C.ICN", "third", 0);
  WriteBytes("T.LIB", MakeLibrary({a, b, c}));
  std::vector<std::string> names;
  std::vector<std::vector<uint8_t>> images;
  ASSERT_TRUE(Walk("T.LIB", &names, &images).ok());
  EXPECT_EQ(names, (std::vector<std::string>{"A.ICN", "B.ICN", "C.ICN"}));
  ASSERT_EQ(images.size(), 3u);
  // The image block begins right after the 47-byte ICN header.
  EXPECT_EQ(images[1], std::vector<uint8_t>(b.begin() + 47, b.end()));
  // Walk reuses one buffer, so an image of size 0 must not keep the 65535 bytes of the member
  // before it.
  EXPECT_TRUE(images[2].empty());
}

TEST_F(LibraryReaderTest, BytesAfterTheLastCountedMemberAreNotRead) {
  auto a = MakeIcn("A.ICN", "x", 10);
  auto bytes = MakeLibrary({a});
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7});  // left by a failed append
  WriteBytes("T.LIB", bytes);
  LibraryReader reader("T.LIB");
  ASSERT_TRUE(reader.Open("T.LIB").ok());
  ASSERT_TRUE(reader.SkipToEnd().ok());
  // The library header takes 13 bytes and the member 47 + 10, so the walk stops at 70 although the
  // file has 77.
  EXPECT_EQ(reader.position(), 13u + a.size());
}

TEST_F(LibraryReaderTest, MembersEndingBeforeTheCountAreAReadFailure) {
  auto a = MakeIcn("A.ICN", "x", 100);
  auto b = MakeIcn("B.ICN", "y", 200);
  const auto whole = MakeLibrary({a, b});
  // Cut inside the library header, inside the second ICN header, inside the
  // last image block (one byte short), and a count above the members there.
  const size_t cuts[] = {11, 12, 13 + a.size() + 20, whole.size() - 1};
  for (size_t cut : cuts) {
    WriteBytes("T.LIB", std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
    std::vector<std::string> names;
    DosResult status = Walk("T.LIB", &names);
    EXPECT_EQ(status.error(), kDosShortRead) << "cut at " << cut;
    EXPECT_EQ(status.place(), "read T.LIB");
  }
  auto overcounted = whole;
  // Byte 11 is the low byte of the count: the header now claims three members where two are
  // present.
  overcounted[11] = 3;
  WriteBytes("T.LIB", overcounted);
  std::vector<std::string> names;
  EXPECT_EQ(Walk("T.LIB", &names).error(), kDosShortRead);
  EXPECT_EQ(names.size(), 2u) << "the members that are there are read first";
}

TEST_F(LibraryReaderTest, SkippingAnImageFailsWhereReadingItWould) {
  auto a = MakeIcn("A.ICN", "x", 34464);
  auto bytes = MakeLibrary({a});
  // The ICN header stays whole and still promises 34464 image bytes, so NextMember succeeds and
  // the missing byte shows only at the skip.
  bytes.pop_back();
  WriteBytes("T.LIB", bytes);
  LibraryReader reader("T.LIB");
  ASSERT_TRUE(reader.Open("T.LIB").ok());
  LibraryMember member;
  ASSERT_TRUE(reader.NextMember(&member).ok());
  EXPECT_EQ(reader.SkipImage().error(), kDosShortRead);
}

TEST_F(LibraryReaderTest, ImageOf64KOrMoreIsAReadFailure) {
  auto a = MakeIcn("A.ICN", "x", 4);
  // The size is a little-endian 32-bit value at offset 43, so one unit in byte 45 is worth 65536.
  a[45] = 1;  // image size 65536 + 4
  WriteBytes("T.LIB", MakeLibrary({a}));
  std::vector<std::string> names;
  // NextMember refuses the size itself, before any image bytes are asked for, with the same error
  // as a file that ends early.
  EXPECT_EQ(Walk("T.LIB", &names).error(), kDosShortRead);
}

TEST_F(LibraryReaderTest, FileWithoutTheSignatureIsNotALibrary) {
  auto library = MakeLibrary({MakeIcn("A.ICN", "x", 4)});
  // Each of these has at least 13 bytes, so a whole header can be read and the signature decides.
  // The three near misses differ from a real one in a single byte: the length, the final digit, or
  // the case of the first letter.
  const std::vector<std::vector<uint8_t>> others = {
      {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'},
      {9, 'T', 'I', 'L', 'E', ' ', 'V', 'L', 'T', ' ', '1', 0, 0},
      {10, 'T', 'I', 'L', 'E', ' ', 'V', 'L', 'T', ' ', '2', 0, 0},
      {10, 't', 'I', 'L', 'E', ' ', 'V', 'L', 'T', ' ', '1', 0, 0},
      MakeIcn("A.ICN", "an icon, not a library", 50),
  };
  for (const auto& bytes : others) {
    WriteBytes("T.LIB", bytes);
    LibraryReader reader("T.LIB");
    DosResult status = reader.Open("T.LIB");
    EXPECT_EQ(status.error(), kDosFormatInvalid) << bytes.size() << " bytes";
  }
}

TEST_F(LibraryReaderTest, FileShorterThanTheHeaderIsAShortRead) {
  auto library = MakeLibrary({MakeIcn("A.ICN", "x", 4)});
  // Whatever the bytes: nothing, one, a signature cut short, the whole
  // signature cut inside the member count.
  const std::vector<std::vector<uint8_t>> shorts = {
      {},
      {'x'},
      {'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 'b'},
      std::vector<uint8_t>(library.begin(), library.begin() + 5),
      std::vector<uint8_t>(library.begin(), library.begin() + 10),
      std::vector<uint8_t>(library.begin(), library.begin() + 11),
      std::vector<uint8_t>(library.begin(), library.begin() + 12),
  };
  // Even the nine-byte text counts as short and not as a wrong format, because ReadHeader looks at
  // the signature only once it has all 13 bytes.
  for (const auto& bytes : shorts) {
    WriteBytes("T.LIB", bytes);
    LibraryReader reader("T.LIB");
    DosResult status = reader.Open("T.LIB");
    EXPECT_EQ(status.error(), kDosShortRead) << bytes.size() << " bytes";
    EXPECT_EQ(status.place(), "read T.LIB") << bytes.size() << " bytes";
  }
}

TEST_F(LibraryReaderTest, ReadOnlyLibraryIsOpenedOnlyForReading) {
  WriteBytes("T.LIB", MakeLibrary({}));
  ::chmod("T.LIB", 0444);
  LibraryReader reader("T.LIB");
  // Without an access argument Open asks for reading and writing, which mode 0444 denies to a user
  // other than root.
  DosResult status = reader.Open("T.LIB");
  EXPECT_EQ(status.error(), kDosAccessDenied);
  EXPECT_EQ(status.place(), "open T.LIB");
  // The same reader can be opened again after a failed open.
  EXPECT_TRUE(reader.Open("T.LIB", LibraryAccess::kRead).ok());
}

}  // namespace
}  // namespace px
