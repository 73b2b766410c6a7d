/*
 * Drives UndoHistory as an editor would, with plain numbers as states. Walk keeps the shown state
 * beside the history: a change records the old value before replacing it, while undo and redo hand
 * over the current value and adopt the one returned.
 */
#include "editor/undo_history.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace px {
namespace {

// The states are numbers; "current" is what the editor shows.
struct Walk {
  UndoHistory<int> history;
  int current = 0;

  void Change(int to) {
    history.Record(current);
    current = to;
  }
  bool Undo() {
    std::optional<int> state = history.Undo(current);
    // With nothing to undo, current stays as it is, so the loops below end on the last state
    // reached.
    if (state) current = *state;
    return state.has_value();
  }
  bool Redo() {
    std::optional<int> state = history.Redo(current);
    if (state) current = *state;
    return state.has_value();
  }
};

TEST(UndoHistory, UndoAndRedoWalkTheStepsBothWays) {
  Walk walk;
  EXPECT_FALSE(walk.Undo());
  EXPECT_FALSE(walk.Redo());
  for (int i = 1; i <= 3; ++i) walk.Change(i * 10);

  std::vector<int> seen;
  while (walk.Undo()) seen.push_back(walk.current);
  EXPECT_EQ(seen, (std::vector<int>{20, 10, 0}));
  seen.clear();
  while (walk.Redo()) seen.push_back(walk.current);
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(walk.history.undo_steps(), 3u);
}

TEST(UndoHistory, ANewStepClearsRedo) {
  Walk walk;
  walk.Change(1);
  walk.Change(2);
  ASSERT_TRUE(walk.Undo());
  walk.Change(5);
  EXPECT_FALSE(walk.Redo());
  EXPECT_EQ(walk.current, 5);
  ASSERT_TRUE(walk.Undo());
  EXPECT_EQ(walk.current, 1);
}

TEST(UndoHistory, KeepsTheNewestHundredSteps) {
  Walk walk;
  // These changes record 0 to 149. The limit drops 0 to 49, so the hundredth undo lands on 50.
  for (int i = 1; i <= 150; ++i) walk.Change(i);
  int undone = 0;
  while (walk.Undo()) ++undone;
  EXPECT_EQ(undone, 100);
  EXPECT_EQ(walk.current, 50) << "the oldest steps are forgotten";
  EXPECT_EQ(walk.history.redo_steps(), 100u);
  EXPECT_EQ(walk.history.state_bytes(), 100 * sizeof(int));
}

}  // namespace
}  // namespace px
