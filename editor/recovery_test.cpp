/*
 * Checks the recovery copy from its bytes up to its life on disk: the encoding, the limit on how
 * often it is written, the claims on names and the search for copies. The byte tests stay in
 * memory, while the others work in the fixture's temporary directory. Time is passed to Keep as an
 * argument, so no test sleeps. Because writes happen on another thread, a test calls Wait, or lets
 * the copy be destroyed, before it looks at the finished result.
 */
#include "editor/recovery.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace px {
namespace {

using RecoveryTest = px::testing::TempDirTest;
using std::chrono::milliseconds;

IconRecord Record(int width, int height, std::string_view description,
                  const CellArray& cells = {}) {
  IconRecord record;
  record.icon.set_cells(cells);
  record.icon.set_size(width, height);
  record.description.set(description);
  return record;
}

TEST(RecoveryCopyBytes, AreTheIcsFileThenTheName) {
  CellArray cells{};
  // Cell (50, 50) lies outside the 7 by 3 icon and is still stored, as the last of the 2500 cell
  // bytes. Cell (1, 2) comes second, at byte 31, which shows that the second coordinate runs
  // fastest.
  cells[CellIndex(50, 50)] = 9;
  cells[CellIndex(1, 2)] = 4;
  const std::vector<uint8_t> bytes = EncodeRecoveryCopy(Record(7, 3, "Disk", cells), "disk");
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
  EXPECT_EQ(back->record.icon.width(), 7);
  EXPECT_EQ(back->record.icon.height(), 3);
  EXPECT_EQ(back->record.description.text(), "Disk");
  EXPECT_EQ(back->record.icon.cells(), cells);
  EXPECT_EQ(back->file_name, "disk");
  // The ten characters of the name are cut to eight.
  EXPECT_EQ(EncodeRecoveryCopy(Record(7, 3, "", cells), "longername").size(), 2530u + 1 + 8);
}

TEST(RecoveryCopyBytes, AnythingElseIsNoCopy) {
  // A good copy of 2530 + 1 + 2 = 2533 bytes, which each case below spoils in one way.
  const std::vector<uint8_t> good = EncodeRecoveryCopy(Record(30, 25, ""), "ab");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The last five cases start as plain copies of good and are spoiled by index below, so this
  // order and those indexes must stay in step.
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
  // The length byte still says 2, so 2534 bytes are one too many.
  cases[3].bytes.push_back('c');
  // Sizes are stored low byte first, so changing one byte turns the width from 30 to 1, just under
  // the smallest size of 2.
  cases[4].bytes[0] = 1;
  cases[5].bytes[2] = 51;
  cases[6].bytes[2531] = '\n';
  cases[7].bytes[2530] = 9;
  // Nine characters follow, in agreement with the length byte, so the limit of eight is what
  // refuses this case.
  cases[7].bytes.resize(2531 + 9, 'x');
  for (const Case& c : cases) EXPECT_FALSE(DecodeRecoveryCopy(c.bytes).has_value()) << c.what;
}

TEST_F(RecoveryTest, WritesTheNewestStateAtMostOnceASecondAndRemovesItWhenSaved) {
  RecoveryCopy copy((dir_ / "state/pixellary").string());
  // Keep only compares and subtracts the times it is given, so any fixed start will do.
  const auto t0 = RecoveryCopy::Clock::time_point() + std::chrono::hours(1);
  // Each call writes a different byte, so the file's content tells which Keep produced it.
  auto encode = [](uint8_t value) { return [value] { return std::vector<uint8_t>{value}; }; };
  // Keep only asks for a write, so the file is read after Wait; a missing file reads as no bytes.
  const auto on_disk = [&] {
    copy.Wait();
    return Exists(copy.path()) ? ReadBytes(copy.path()) : std::vector<uint8_t>{};
  };

  copy.Keep(false, 0, t0, encode(0));
  EXPECT_EQ(copy.path(), "") << "nothing unsaved, nothing kept, no name claimed";
  copy.Keep(true, 1, t0, encode(1));
  EXPECT_EQ(std::filesystem::path(copy.path()).filename(),
            "unsaved-" + std::to_string(::getpid()) + ".ICS");
  EXPECT_EQ(on_disk(), std::vector<uint8_t>{1});
  copy.Keep(true, 2, t0 + milliseconds(999), encode(2));
  EXPECT_EQ(on_disk(), std::vector<uint8_t>{1}) << "within the second";
  // The limit is a strict less-than, so exactly 1000 ms is late enough. The call refused at 999 ms
  // did not restart the interval.
  copy.Keep(true, 2, t0 + milliseconds(1000), encode(2));
  EXPECT_EQ(on_disk(), std::vector<uint8_t>{2});
  // The version is still 2, so a 7 on disk would betray a needless write.
  copy.Keep(true, 2, t0 + milliseconds(5000), encode(7));
  EXPECT_EQ(on_disk(), std::vector<uint8_t>{2}) << "no change, no write";
  copy.Keep(false, 3, t0 + milliseconds(5001), encode(3));
  copy.Wait();
  EXPECT_FALSE(Exists(copy.path())) << "saved: the copy goes at once";
  EXPECT_TRUE(RecoveryCopyInUse(copy.path())) << "the name stays claimed";
  copy.Keep(true, 4, t0 + milliseconds(6001), encode(4));
  EXPECT_EQ(on_disk(), std::vector<uint8_t>{4});
  copy.Discard();
  copy.Wait();
  EXPECT_FALSE(Exists(copy.path()));
}

TEST_F(RecoveryTest, QuitAsksForTheRemovalWithoutWaitingForTheDisk) {
  // The writer is held inside its first write, as by a slow disk.
  std::mutex mutex;
  // Serves both ways: the job announces that it has begun, and the test announces that it may go
  // on.
  std::condition_variable opened;
  bool open = false;
  int begun = 0;
  std::vector<std::string> done;
  auto job = [&](const std::string&, const std::vector<uint8_t>* bytes) {
    std::unique_lock lock(mutex);
    ++begun;
    opened.notify_all();
    opened.wait(lock, [&] { return open; });
    // A null bytes pointer is how the job is asked to remove the file.
    done.push_back(bytes != nullptr ? "write" : "remove");
    return DosResult::Done();
  };
  std::string claim;
  {
    RecoveryCopy copy((dir_ / "s").string(), job);
    copy.Keep(true, 1, RecoveryCopy::Clock::now(), [] { return std::vector<uint8_t>{1}; });
    // Taken now because the copy no longer exists when the claim file is looked for.
    claim = ClaimPathFor(copy.path());
    {
      std::unique_lock lock(mutex);
      // Makes sure that Discard meets a write under way, not one still waiting its turn.
      opened.wait(lock, [&] { return begun == 1; });
    }
    copy.Discard();  // returns with the write still in hand
    {
      std::lock_guard lock(mutex);
      // Had Discard waited for the writer, the test would have hung before this point, since open
      // is set only below.
      EXPECT_TRUE(done.empty());
      open = true;
    }
    opened.notify_all();
  }  // the writes asked for are done before the claim goes
  EXPECT_EQ(done, (std::vector<std::string>{"write", "remove"}));
  // The job touches no files, but the claim is a real one; after Discard the destructor removes
  // its file too.
  EXPECT_FALSE(Exists(claim));
}

TEST_F(RecoveryTest, ANewCopyTakesANameNoRunHoldsAndNoCopyHas) {
  const std::string dir = (dir_ / "s").string();
  const std::string base = dir + "/unsaved-" + std::to_string(::getpid());
  // The path claimed, or the failure's place.
  const auto claim_in = [](const std::string& in, RunClaim& claim) {
    std::string path;
    const DosResult claimed = ClaimNewRecoveryCopy(in, &claim, &path);
    return claimed.ok() ? path : claimed.place();
  };
  RunClaim first;
  EXPECT_EQ(claim_in(dir, first), base + ".ICS");
  EXPECT_TRUE(RecoveryCopyInUse(base + ".ICS"));
  // Held by another run (another PID namespace may have our id): the next.
  RunClaim second;
  EXPECT_EQ(claim_in(dir, second), base + "-2.ICS");
  // An earlier run's copy under a name: never written over.
  WriteBytes(base + "-3.ICS", {3});
  RunClaim third;
  // The third name is claimed first, then found to have a copy and let go, so the fourth is taken.
  EXPECT_EQ(claim_in(dir, third), base + "-4.ICS");
  EXPECT_FALSE(RecoveryCopyInUse(base + "-3.ICS"));
  EXPECT_EQ(ReadBytes(base + "-3.ICS"), std::vector<uint8_t>{3});

  // Claims left by ended runs go once their copy is gone; held ones stay.
  second.Release(false);
  third.Release(false);
  RemoveStaleClaims(dir);
  // No copy stands beside this one either; it stays because first still holds it.
  EXPECT_TRUE(Exists(base + ".lock"));
  EXPECT_FALSE(Exists(base + "-2.lock"));
  EXPECT_FALSE(Exists(base + "-4.lock"));
  // A plain file stands where a directory is needed, so the state directory cannot be made.
  WriteBytes("file", {1});
  RunClaim none;
  const std::string no_dir = (dir_ / "file/s").string();
  EXPECT_EQ(claim_in(no_dir, none), "claim a name in " + no_dir) << "no directory";
}

TEST_F(RecoveryTest, CopiesAreFoundNewestFirst) {
  const std::string dir = (dir_ / "s").string();
  std::filesystem::create_directory(dir);
  const std::string first = dir + "/unsaved-1.ICS";
  const std::string second = dir + "/unsaved-2.ICS";
  WriteBytes(first, {1});
  WriteBytes(second, {2});
  // Neither file may be found: one lacks the prefix, the other has the claim's suffix.
  WriteBytes(dir + "/notes.txt", {3});
  WriteBytes(dir + "/unsaved-2.lock", {});
  const auto now = std::filesystem::file_time_type::clock::now();
  // Times are set by hand, as two files written moments apart could carry the same one.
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
