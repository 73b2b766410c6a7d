#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/host_files.h"
#include "tests/support/simulated_disk.h"

// Runs a command once on a simulated disk and checks every state a power cut
// at any of its calls could leave: each file old or new and whole, every file
// new once the command has ended, and a run of the command again on that
// state ending as a run on the old or on the new files does, with no
// temporary file left.
namespace px::testing {

using Bytes = std::vector<uint8_t>;
using Files = std::map<std::string, Bytes>;  // name: bytes, of one folder

struct PowerCutCommand {
  std::string name;          // in messages: "pxvault -a ICONS a+b"
  Files before;              // the folder the command runs in
  std::function<int()> run;  // in the current directory; the exit code
  // What a file of this name holds as far as the check goes (a library: its
  // walk); empty when bytes compare as they are.
  std::function<std::string(const std::string& name, const Bytes& bytes)> meaning;
  // A check of a whole state beyond each file alone; "" when it holds.
  std::function<std::string(const Files& state, const Files& before, const Files& after)> holds;
  int repeats = 1;  // runs made on the state after the cut (1: once again)
};

struct PowerCutCount {
  int calls = 0;
  int cut_points = 0;  // cuts after which the disk had changed
  int states = 0;
  int distinct_states = 0;
  std::string failure;  // the first bad state, "" when none
};

inline bool IsTemporaryName(const std::string& name) {
  return name.starts_with('.') && (name.ends_with(".pxtmp") || name.ends_with(".tmp"));
}

class PowerCutDriver {
 public:
  // PX_POWER_CUT_EVERY_SUBSET set: every subset of a file's unflushed pages
  // is tried, with every name undo (the longer run).
  explicit PowerCutDriver(std::filesystem::path scratch)
      : scratch_(std::move(scratch)),
        every_subset_(std::getenv("PX_POWER_CUT_EVERY_SUBSET") != nullptr) {}

  PowerCutCount Run(const PowerCutCommand& command) {
    PowerCutCount count;
    const Files once = RunOn(command, command.before, 1, &once_code_);
    const Files twice = RunOn(command, command.before, 1 + command.repeats, &twice_code_);
    if (once == command.before || once_code_ != 0) {
      count.failure = command.name + ": the run without a cut exits " + std::to_string(once_code_) +
                      (once == command.before ? " and changes no file" : "");
      return count;
    }
    const std::string folder = (scratch_ / "run").string();
    LayOut(command.before, folder);
    SimulatedDisk disk({folder});
    {
      Chdir in(folder);
      ScopedHostFiles scoped(disk);
      command.run();
    }
    disk.CutNow("the end");
    count.calls = disk.calls() - 1;
    std::set<std::pair<bool, std::vector<Files>>> seen;  // ended, files
    const bool trace = std::getenv("PX_POWER_CUT_TRACE") != nullptr;
    for (const SimulatedDisk::Cut& cut : disk.cuts()) {
      if (trace) {
        std::cout << "  call " << cut.call << " " << cut.what
                  << (cut.same_as_before ? " (same)" : "") << ", " << cut.unflushed.size()
                  << " unflushed name change(s)\n";
      }
      // The end is checked even when no call changed the disk after the last.
      const bool ended = &cut == &disk.cuts().back();
      if (cut.same_as_before && !ended) continue;
      ++count.cut_points;
      for (const SimulatedDisk::State& state : cut.States(every_subset_)) {
        ++count.states;
        const std::vector<Files> contents = cut.Contents(state);
        if (!seen.insert({ended, contents}).second) continue;
        ++count.distinct_states;
        std::string fault = Check(command, contents[0], once, ended);
        if (fault.empty()) fault = CheckNextRun(command, contents[0], once, twice);
        if (!fault.empty()) {
          count.failure =
              command.name + ": power cut " +
              (ended ? "after the command ended"
                     : "before call " + std::to_string(cut.call) + " (" + cut.what + ")") +
              ", " + state.Describe() + ": " + fault;
          return count;
        }
      }
    }
    return count;
  }

 private:
  struct Chdir {
    explicit Chdir(const std::string& to) : from(std::filesystem::current_path()) {
      std::filesystem::current_path(to);
    }
    ~Chdir() { std::filesystem::current_path(from); }
    std::filesystem::path from;
  };

  static void LayOut(const Files& files, const std::string& folder) {
    SimulatedDisk::LayOut({files}, {folder});
  }
  static Files Read(const std::string& folder) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().filename().string()] = Bytes(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }

  Files RunOn(const PowerCutCommand& command, const Files& start, int runs, int* code) {
    const std::string folder = (scratch_ / "reference").string();
    LayOut(start, folder);
    {
      Chdir in(folder);
      for (int i = 0; i < runs; ++i) *code = command.run();
    }
    return Read(folder);
  }

  static std::string Meaning(const PowerCutCommand& command, const std::string& name,
                             const Bytes& bytes) {
    if (command.meaning) return command.meaning(name, bytes);
    return std::string(bytes.begin(), bytes.end());
  }
  static bool Same(const PowerCutCommand& command, const std::string& name, const Files& files,
                   const Bytes& bytes) {
    auto it = files.find(name);
    return it != files.end() && Meaning(command, name, it->second) == Meaning(command, name, bytes);
  }

  // Every file old or new and whole; every file new once the command ended.
  static std::string Check(const PowerCutCommand& command, const Files& state, const Files& after,
                           bool ended) {
    for (const auto& [name, bytes] : state) {
      if (IsTemporaryName(name)) {
        if (ended) return "the temporary file " + name + " is left";
        continue;
      }
      const bool old = Same(command, name, command.before, bytes);
      const bool made = Same(command, name, after, bytes);
      if (ended && !made) {
        return name + " is not the new file (" + std::to_string(bytes.size()) + " bytes)";
      }
      if (!old && !made) {
        return name + " is neither the old file nor the new one (" + std::to_string(bytes.size()) +
               " bytes)";
      }
    }
    for (const Files* side : {&command.before, &after}) {
      for (const auto& [name, bytes] : *side) {
        if (state.contains(name) || IsTemporaryName(name)) continue;
        if (ended && side == &after) return name + " is missing after the command ended";
        if (command.before.contains(name) && after.contains(name)) {
          return name + " is missing (it was there before and after)";
        }
      }
    }
    if (command.holds) return command.holds(state, command.before, after);
    return "";
  }

  // The command again on the state ends as it does on the old files or on
  // the new ones, with the same exit code, and leaves no temporary file.
  std::string CheckNextRun(const PowerCutCommand& command, const Files& state, const Files& once,
                           const Files& twice) {
    const std::string folder = (scratch_ / "again").string();
    LayOut(state, folder);
    int code = 0;
    {
      Chdir in(folder);
      for (int i = 0; i < command.repeats; ++i) code = command.run();
    }
    const Files result = Read(folder);
    for (const auto& [name, bytes] : result) {
      if (IsTemporaryName(name)) return "the run after it leaves the temporary file " + name;
    }
    auto same_as = [&](const Files& wanted) {
      return wanted.size() == result.size() && std::ranges::all_of(result, [&](const auto& file) {
               return Same(command, file.first, wanted, file.second);
             });
    };
    if (same_as(once) && code == once_code_) return "";
    if (same_as(twice) && code == twice_code_) return "";
    std::string names;
    for (const auto& [name, bytes] : result) {
      const bool good = Same(command, name, once, bytes) || Same(command, name, twice, bytes);
      names += " " + name + (good ? "" : " (wrong)");
    }
    return "the run after it exits " + std::to_string(code) + " and leaves" + names;
  }

  std::filesystem::path scratch_;
  bool every_subset_;
  int once_code_ = 0;
  int twice_code_ = 0;
};

// The fixtures' size: PX_POWER_CUT_SCALE (default 1) times the small one.
inline int PowerCutScale() {
  const char* scale = std::getenv("PX_POWER_CUT_SCALE");
  const int value = scale == nullptr ? 1 : std::atoi(scale);
  return value < 1 ? 1 : value;
}

// Prints what was tried; the test fails with the first bad state.
inline void ExpectNoLoss(const std::string& what, const PowerCutCount& count) {
  std::cout << what << ": " << count.calls << " calls, " << count.cut_points << " cut points, "
            << count.states << " states (" << count.distinct_states << " distinct) checked\n";
  EXPECT_EQ(count.failure, "");
  EXPECT_GT(count.cut_points, 1) << what << ": the commands made no call through the disk";
}

}  // namespace px::testing
