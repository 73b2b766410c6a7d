/*
 * Checks the type-ahead buffer's limit, its order and the two-step reading of keys without a
 * character. Such a key leaves the buffer at its first read while its scan code waits outside, so
 * size and empty can disagree.
 */
#include "platform/pc/key_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace px {
namespace {

// Reads until empty() is true, which also waits for a pending scan code, so a key without a
// character adds two entries.
std::vector<int> ReadAll(KeyQueue& keys) {
  std::vector<int> read;
  while (!keys.empty()) read.push_back(keys.ReadChar());
  return read;
}

TEST(KeyQueue, HoldsFifteenKeysAndDropsTheRest) {
  KeyQueue keys;
  // Pushes 'a' to 'q'; the last two, 'p' and 'q', find the buffer full.
  for (int i = 0; i < 17; ++i) keys.Push({static_cast<uint8_t>('a' + i), 0x1E});
  EXPECT_EQ(keys.size(), KeyQueue::kCapacity);
  std::vector<int> read = ReadAll(keys);
  ASSERT_EQ(read.size(), 15u);
  EXPECT_EQ(read.front(), 'a');
  EXPECT_EQ(read.back(), 'a' + 14);
}

TEST(KeyQueue, AKeyWithoutACharacterReadsAsZeroThenItsScanCode) {
  KeyQueue keys;
  keys.Push({'x', 0x2D});
  keys.Push({0, 0x48});  // up arrow
  keys.Push({13, 0x1C});
  keys.Push({0, 0x53});  // Del
  EXPECT_EQ(ReadAll(keys), (std::vector<int>{'x', 0, 0x48, 13, 0, 0x53}));
}

TEST(KeyQueue, TheWaitingScanCodeFreesItsPlaceInTheBuffer) {
  KeyQueue keys;
  keys.Push({0, 0x3B});  // F1
  EXPECT_EQ(keys.ReadChar(), 0);
  // The key has left the buffer; only its scan code waits.
  EXPECT_EQ(keys.size(), 0u);
  EXPECT_FALSE(keys.empty());
  for (int i = 0; i < 15; ++i) keys.Push({'1', 0x02});
  EXPECT_EQ(keys.size(), 15u);
  // The waiting scan code comes before the keys pushed after it.
  EXPECT_EQ(keys.ReadChar(), 0x3B);
  EXPECT_EQ(keys.ReadChar(), '1');
}

TEST(KeyQueue, ReadingAnEmptyBufferGivesZeroAndClearForgetsEverything) {
  KeyQueue keys;
  EXPECT_EQ(keys.ReadChar(), 0);
  keys.Push({0, 0x50});
  keys.Push({'q', 0x10});
  EXPECT_EQ(keys.ReadChar(), 0);
  // Both kinds of state are present here: 0x50 is pending and 'q' is still in the buffer.
  keys.Clear();
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(keys.ReadChar(), 0);
}

}  // namespace
}  // namespace px
