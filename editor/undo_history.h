#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

// Undo and redo over whole states: each step keeps the state before it, so an
// undo gives that state back exactly and a redo the one after. Holds at most
// kSteps states in all, the undo and the redo side together; a step beyond that
// forgets the oldest one.
namespace px {

template <typename State>
class UndoHistory {
 public:
  static constexpr size_t kSteps = 100;

  // A step was made from `before`: it can be undone, and what was undone can
  // no longer be redone.
  void Record(State before) {
    redo_.clear();
    undo_.push_back(std::move(before));
    if (undo_.size() > kSteps) undo_.pop_front();
  }

  // The state before the last step, or nothing; `current` becomes redoable.
  std::optional<State> Undo(State current) {
    if (undo_.empty()) return std::nullopt;
    State before = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back(std::move(current));
    return before;
  }

  // The state the last undo left, or nothing; `current` becomes undoable.
  std::optional<State> Redo(State current) {
    if (redo_.empty()) return std::nullopt;
    State after = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(std::move(current));
    return after;
  }

  size_t undo_steps() const { return undo_.size(); }
  size_t redo_steps() const { return redo_.size(); }
  // The bytes of the states held (their own size; nothing they point to).
  size_t state_bytes() const { return (undo_.size() + redo_.size()) * sizeof(State); }

 private:
  std::deque<State> undo_;
  std::vector<State> redo_;
};

}  // namespace px
