#include "editor/recovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

using RecoveryTest = px::testing::TempDirTest;
using std::chrono::milliseconds;

IcsHeader Header(int width, int height, std::string_view description) {
  IcsHeader header;
  header.width = static_cast<int16_t>(width);
  header.height = static_cast<int16_t>(height);
  header.description.set(description);
  return header;
}

TEST(RecoveryCopyBytes, AreTheIcsFileThenTheName) {
  CellArray cells{};
  cells[CellIndex(50, 50)] = 9;
  cells[CellIndex(1, 2)] = 4;
  const std::vector<uint8_t> bytes = EncodeRecoveryCopy(Header(7, 3, "Disk"), cells, "disk");
  ASSERT_EQ(bytes.size(), 2530u + 1 + 4);
  // width 7, height 3 (int16 LE), the description's length byte and text
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9),
            (std::vector<uint8_t>{7, 0, 3, 0, 4, 'D', 'i', 's', 'k'}));
  EXPECT_EQ(bytes[30 + 1], 4);  // cell (1, 2)
  EXPECT_EQ(bytes[2529], 9);    // cell (50, 50)
  EXPECT_EQ(bytes[2530], 4);    // the name's length
  EXPECT_EQ(std::string(bytes.begin() + 2531, bytes.end()), "disk");

  const std::optional<RecoveredIcon> back = DecodeRecoveryCopy(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->header.width, 7);
  EXPECT_EQ(back->header.height, 3);
  EXPECT_EQ(back->header.description.text(), "Disk");
  EXPECT_EQ(back->cells, cells);
  EXPECT_EQ(back->file_name, "disk");
  EXPECT_EQ(EncodeRecoveryCopy(Header(7, 3, ""), cells, "longername").size(), 2530u + 1 + 8);
}

TEST(RecoveryCopyBytes, AnythingElseIsNoCopy) {
  const std::vector<uint8_t> good = EncodeRecoveryCopy(Header(30, 25, ""), {}, "ab");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"the ICS file alone", {good.begin(), good.begin() + 2530}},
      {"cut in the name", {good.begin(), good.end() - 1}},
      {"a byte too many", good},
      {"width 1", good},
      {"height 51", good},
      {"a control character in the name", good},
      {"a name of 9", good},
  };
  cases[3].bytes.push_back('c');
  cases[4].bytes[0] = 1;
  cases[5].bytes[2] = 51;
  cases[6].bytes[2531] = '\n';
  cases[7].bytes[2530] = 9;
  cases[7].bytes.resize(2531 + 9, 'x');
  for (const Case& c : cases) EXPECT_FALSE(DecodeRecoveryCopy(c.bytes).has_value()) << c.what;
}

TEST_F(RecoveryTest, WritesTheNewestStateAtMostOnceASecondAndRemovesItWhenSaved) {
  const std::string path = (dir_ / "state/pixellary/unsaved-1.ICS").string();
  RecoveryCopy copy(path, false);
  const auto t0 = RecoveryCopy::Clock::time_point() + std::chrono::hours(1);
  auto encode = [](uint8_t value) { return [value] { return std::vector<uint8_t>{value}; }; };
  const auto on_disk = [&] {
    copy.Wait();
    return Exists(path) ? ReadBytes(path) : std::vector<uint8_t>{};
  };

  copy.Keep(false, 0, t0, encode(0));
  EXPECT_EQ(on_disk(), std::vector<uint8_t>{}) << "nothing unsaved, nothing kept";
  copy.Keep(true, 1, t0, encode(1));
  EXPECT_EQ(on_disk(), std::vector<uint8_t>{1});
  copy.Keep(true, 2, t0 + milliseconds(999), encode(2));
  EXPECT_EQ(on_disk(), std::vector<uint8_t>{1}) << "within the second";
  copy.Keep(true, 2, t0 + milliseconds(1000), encode(2));
  EXPECT_EQ(on_disk(), std::vector<uint8_t>{2});
  copy.Keep(true, 2, t0 + milliseconds(5000), encode(7));
  EXPECT_EQ(on_disk(), std::vector<uint8_t>{2}) << "no change, no write";
  copy.Keep(false, 3, t0 + milliseconds(5001), encode(3));
  copy.Wait();
  EXPECT_FALSE(Exists(path)) << "saved: the copy goes at once";
  copy.Keep(true, 4, t0 + milliseconds(6001), encode(4));
  EXPECT_EQ(on_disk(), std::vector<uint8_t>{4});
  copy.Discard();
  EXPECT_FALSE(Exists(path));
}

TEST_F(RecoveryTest, CopiesAreFoundNewestFirstAndANewOneTakesAFreeName) {
  const std::string dir = (dir_ / "s").string();
  std::filesystem::create_directory(dir);
  const std::string first = NewRecoveryPath(dir);
  EXPECT_EQ(std::filesystem::path(first).filename(),
            "unsaved-" + std::to_string(::getpid()) + ".ICS");
  WriteBytes(first, {1});
  const std::string second = NewRecoveryPath(dir);
  EXPECT_NE(second, first);
  WriteBytes(second, {2});
  WriteBytes(dir + "/notes.txt", {3});
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(first, now - std::chrono::hours(1));
  std::filesystem::last_write_time(second, now);

  const std::vector<StateFile> found = FindRecoveryCopies(dir);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].path, second);
  EXPECT_EQ(found[1].path, first);
  EXPECT_TRUE(FindRecoveryCopies("").empty());
}

}  // namespace
}  // namespace px
