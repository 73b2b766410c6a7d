// pxvault -a and -d on a large library, killed (SIGKILL) at many moments of
// their run: after every kill the library still lists, with exactly its old
// members or exactly the new ones, and both outcomes occur. The moments are
// spread over the length of an uninterrupted run; on a slow or busy machine
// the runs at the ends (a kill at once, a kill long after the run's length)
// are repeated until each outcome has been seen.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "librarian/test_icons.h"
#include "tests/e2e/vault_process.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using px::testing::RunPxvault;
using px::testing::SpawnPxvault;
using px::testing::WaitExit;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kMembers = 2000;
constexpr int kAdded = 60;
constexpr int kTries = 40;
constexpr int kEndTries = 5;

// The whole file in one read (the fixture's reader goes a byte at a time).
Bytes ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary | std::ios::ate);
  Bytes bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

class PxvaultKillTest : public px::testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::vector<Bytes> members;
    for (int i = 0; i < kMembers; ++i) {
      members.push_back(
          MakeIcn("M" + std::to_string(i % 500) + ".ICN", "member", 1406, static_cast<uint8_t>(i)));
    }
    old_ = MakeLibrary(members);
  }

  struct Reference {
    Bytes after;             // the library after an uninterrupted run
    std::string listing;     // its listing
    Clock::duration length;  // how long that run took
  };

  Reference RunWhole(const std::vector<std::string>& args) {
    WriteBytes("BIG.LIB", old_);
    auto start = Clock::now();
    auto run = RunPxvault(args);
    auto length = Clock::now() - start;
    EXPECT_EQ(run.exit_code, 0) << run.out;
    return {ReadFile("BIG.LIB"), RunPxvault({"-l", "big"}).out, length};
  }

  // Starts args on the old library and kills it after delay.
  void RunAndKill(const std::vector<std::string>& args, Clock::duration delay) {
    WriteBytes("BIG.LIB", old_);
    pid_t pid = SpawnPxvault(args);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    WaitExit(pid);
  }

  // The library lists with exactly the old or exactly the new members.
  // Returns true when it holds the new ones.
  static bool CheckListing(const std::string& old_listing, const Reference& whole, int attempt) {
    auto run = RunPxvault({"-l", "big"});
    EXPECT_EQ(run.exit_code, 0) << "attempt " << attempt;
    bool is_new = run.out == whole.listing;
    EXPECT_TRUE(is_new || run.out == old_listing) << "attempt " << attempt;
    return is_new;
  }

  static Clock::duration Delay(const Reference& whole, int attempt) {
    // Spread evenly over the whole run and a little beyond it.
    return whole.length * 11 * attempt / (10 * kTries);
  }

  // Tries at the two ends until both outcomes have been seen: a kill at once
  // leaves the old library, a kill long after the run's length the new one.
  template <typename Attempt>
  static void SeeBothOutcomes(const Reference& whole, int& old_seen, int& new_seen,
                              Attempt attempt) {
    for (int extra = 0; extra < kEndTries && old_seen == 0; ++extra) attempt(Clock::duration(0));
    for (int extra = 0; extra < kEndTries && new_seen == 0; ++extra)
      attempt(whole.length * (3 << extra));
    EXPECT_GT(old_seen, 0) << "no kill left the old library";
    EXPECT_GT(new_seen, 0) << "no kill left the new library";
  }

  Bytes old_;
};

TEST_F(PxvaultKillTest, AddKilledAnywhereLeavesOldOrNewMembers) {
  std::string icons;
  for (int i = 0; i < kAdded; ++i) {
    std::string name = "N" + std::to_string(i);
    WriteBytes(name + ".ICN", MakeIcn(name + ".ICN", "new", 1406, static_cast<uint8_t>(i)));
    icons += (i != 0 ? "+" : "") + name;
  }
  const std::vector<std::string> args = {"-a", "big", icons};
  WriteBytes("BIG.LIB", old_);
  const std::string old_listing = RunPxvault({"-l", "big"}).out;
  const Reference whole = RunWhole(args);
  ASSERT_NE(whole.listing, old_listing);
  int old_seen = 0;
  int new_seen = 0;
  int attempt = 0;
  auto once = [&](Clock::duration delay) {
    RunAndKill(args, delay);
    Bytes now = ReadFile("BIG.LIB");
    if (CheckListing(old_listing, whole, attempt)) {
      ++new_seen;
      EXPECT_TRUE(now == whole.after) << "attempt " << attempt;
    } else {
      ++old_seen;
      // The old members stand unchanged; anything after them is not counted.
      ASSERT_GE(now.size(), old_.size()) << "attempt " << attempt;
      EXPECT_TRUE(std::equal(old_.begin(), old_.end(), now.begin())) << "attempt " << attempt;
      // A later add must place its members right after the counted ones.
      ASSERT_EQ(RunPxvault(args).exit_code, 0);
      EXPECT_TRUE(ReadFile("BIG.LIB") == whole.after) << "attempt " << attempt;
    }
    ++attempt;
  };
  for (int i = 0; i < kTries; ++i) once(Delay(whole, i));
  SeeBothOutcomes(whole, old_seen, new_seen, once);
  RecordProperty("old", old_seen);
  RecordProperty("new", new_seen);
}

TEST_F(PxvaultKillTest, DeleteKilledAnywhereLeavesOldOrNewLibrary) {
  // Every tenth member goes: M0, M10, ... M490 stand six times each.
  std::string icons;
  for (int i = 0; i < 500; i += 10) icons += (i != 0 ? "+M" : "M") + std::to_string(i);
  const std::vector<std::string> args = {"-d", "big", icons};
  WriteBytes("BIG.LIB", old_);
  const std::string old_listing = RunPxvault({"-l", "big"}).out;
  const Reference whole = RunWhole(args);
  ASSERT_LT(whole.after.size(), old_.size());
  int old_seen = 0;
  int new_seen = 0;
  int attempt = 0;
  auto once = [&](Clock::duration delay) {
    RunAndKill(args, delay);
    Bytes now = ReadFile("BIG.LIB");
    bool is_new = CheckListing(old_listing, whole, attempt);
    ++(is_new ? new_seen : old_seen);
    EXPECT_TRUE(now == (is_new ? whole.after : old_)) << "attempt " << attempt;
    // What a killed rebuild may leave: at most its one temporary file.
    int temporary = 0;
    for (const std::string& name : Listing())
      temporary += static_cast<int>(name.ends_with(".pxtmp"));
    EXPECT_LE(temporary, 1) << "attempt " << attempt;
    ++attempt;
  };
  for (int i = 0; i < kTries; ++i) once(Delay(whole, i));
  SeeBothOutcomes(whole, old_seen, new_seen, once);
  RecordProperty("old", old_seen);
  RecordProperty("new", new_seen);
}

}  // namespace
}  // namespace px
