#pragma once

// Test support for the graphics tests: a machine with no display, its console
// captured, the five linked-in drivers registered, and helpers that show a
// part of the screen as text so an expected picture reads like a drawing.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/display.h"
#include "platform/pc/graphics_modes.h"
#include "platform/pc/machine.h"
#include "screenkit/graph/graph.h"

namespace px::testing {

struct GraphBench {
  explicit GraphBench(Adapter adapter = Adapter::kVga)
      : machine(adapter, std::make_unique<NullDisplay>(), Console(console)), graph(machine) {
    graph.RegisterLinkedDrivers();
  }

  // Starts the mode; the test fails loudly if it cannot.
  void Start(int driver, int mode) {
    int d = driver;
    int m = mode;
    graph.InitGraph(d, m, "");
    started = graph.GraphResult() == grOk;
  }

  // Screen pixels x1..x2, y1..y2 (inclusive), one line a row: '.' for colour
  // 0, then 1-9 and A-F.
  std::string Picture(int x1, int y1, int x2, int y2) {
    std::string text;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) text += "0123456789ABCDEF"[machine.screen().Get(x, y) & 15];
      text += '\n';
    }
    for (char& c : text) {
      if (c == '0') c = '.';
    }
    return text;
  }

  // Every pixel of the screen set by a formula, as a busy background.
  template <typename F>
  void Paint(F colour_at) {
    Screen& screen = machine.screen();
    for (int y = 0; y < screen.height(); ++y) {
      for (int x = 0; x < screen.width(); ++x) {
        screen.Row(y)[x] = static_cast<uint8_t>(colour_at(x, y));
      }
    }
    screen.Touch();
  }

  std::ostringstream console;
  Machine machine;
  Graph graph;
  bool started = false;
};

// Every mode of every linked-in driver.
inline std::vector<const ModeInfo*> AllModes() {
  std::vector<const ModeInfo*> modes;
  for (int driver = kCGA; driver <= kPC3270; ++driver) {
    for (int mode = 0; mode <= 5; ++mode) {
      if (const ModeInfo* info = FindMode(driver, mode)) modes.push_back(info);
    }
  }
  return modes;
}

// An adapter that can show the mode.
inline Adapter AdapterFor(const ModeInfo& info) {
  for (Adapter adapter :
       {Adapter::kVga, Adapter::kAtt400, Adapter::kEgaMono, Adapter::kHerc, Adapter::kPc3270}) {
    if (AdapterShows(adapter, info.driver, info.mode)) return adapter;
  }
  ADD_FAILURE() << "no adapter shows driver " << info.driver << " mode " << info.mode;
  return Adapter::kVga;
}

inline std::string Describe(const ModeInfo& info) {
  return "driver " + std::to_string(info.driver) + " mode " + std::to_string(info.mode);
}

// Rows joined with newlines, for writing expected pictures.
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string text;
  for (const char* row : rows) {
    text += row;
    text += '\n';
  }
  return text;
}

}  // namespace px::testing
