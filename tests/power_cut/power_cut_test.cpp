// Every command that writes, with the power cut before each of its calls on a
// simulated disk: each state the disk could come back in holds every file
// whole, old or new (all of them new once the command has ended), and the
// command run again on it ends as it would have without the cut.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "converter/converter.h"
#include "converter/file_names.h"
#include "editor/editor_test_support.h"
#include "iconfile/icon.h"
#include "iconfile/icon_files.h"
#include "librarian/test_icons.h"
#include "librarian/test_run.h"
#include "platform/machine.h"
#include "platform/state_files.h"
#include "platform/temp_files.h"
#include "pxpng/pxpng.h"
#include "screenkit/graph/graph.h"
#include "tests/power_cut/power_cut_driver.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using testing::Bytes;
using testing::ExpectNoLoss;
using testing::Files;
using testing::MakeIcn;
using testing::MakeLibrary;
using testing::PowerCutCommand;
using testing::PowerCutDriver;
using PowerCutTest = testing::TempDirTest;

// A library as its walk reads it: the members it counts, each whole, or where
// the walk breaks. Bytes after the counted members are never read.
std::string LibraryWalk(const Bytes& bytes) {
  constexpr size_t kHeader = 13;  // length 10, "TILE VLT 1", 16-bit count
  constexpr size_t kIcnHeader = 47;
  if (bytes.size() < kHeader) return "no header";
  const size_t count = bytes[11] | (bytes[12] << 8);
  std::string walk = std::string(bytes.begin(), bytes.begin() + 11) + std::to_string(count);
  size_t at = kHeader;
  for (size_t member = 0; member < count; ++member) {
    if (at + kIcnHeader > bytes.size()) return walk + " breaks at member " + std::to_string(member);
    const size_t image = bytes[at + 43] | (bytes[at + 44] << 8) | (bytes[at + 45] << 16) |
                         (static_cast<size_t>(bytes[at + 46]) << 24);
    if (at + kIcnHeader + image > bytes.size()) {
      return walk + " breaks in member " + std::to_string(member);
    }
    walk.append(bytes.begin() + static_cast<ptrdiff_t>(at),
                bytes.begin() + static_cast<ptrdiff_t>(at + kIcnHeader + image));
    at += kIcnHeader + image;
  }
  return walk;
}

std::string Meaning(const std::string& name, const Bytes& bytes) {
  if (name.ends_with(".LIB")) return LibraryWalk(bytes);
  return std::string(bytes.begin(), bytes.end());
}

int Vault(const std::vector<std::string>& args) { return testing::RunVaultForTest(args).exit_code; }

// Icons of more than a page each, so a library spans several pages.
const Bytes kA = MakeIcn("A.ICN", "a", 5000, 1);
const Bytes kB = MakeIcn("B.ICN", "b", 3000, 2);
const Bytes kC = MakeIcn("C.ICN", "c", 4500, 3);
const Bytes kD = MakeIcn("D.ICN", "d", 100, 4);

PowerCutCommand VaultCommand(std::string name, Files before, std::vector<std::string> args) {
  PowerCutCommand command;
  command.name = "pxvault " + std::move(name);
  command.before = std::move(before);
  command.run = [args] { return Vault(args); };
  command.meaning = Meaning;
  return command;
}

TEST_F(PowerCutTest, PxvaultAddToANewLibrary) {
  PowerCutDriver driver(dir_);
  const PowerCutCommand command =
      VaultCommand("-a ICONS a+b+c", {{"A.ICN", kA}, {"B.ICN", kB}, {"C.ICN", kC}},
                   {"-a", "icons", "a+b+c"});
  ExpectNoLoss(command.name, driver.Run(command));
}

TEST_F(PowerCutTest, PxvaultAddToAnExistingLibrary) {
  PowerCutDriver driver(dir_);
  const PowerCutCommand command = VaultCommand(
      "-a ICONS c+d", {{"ICONS.LIB", MakeLibrary({kA, kB})}, {"C.ICN", kC}, {"D.ICN", kD}},
      {"-a", "icons", "c+d"});
  ExpectNoLoss(command.name, driver.Run(command));
}

TEST_F(PowerCutTest, PxvaultDelete) {
  PowerCutDriver driver(dir_);
  const PowerCutCommand command =
      VaultCommand("-d ICONS a", {{"ICONS.LIB", MakeLibrary({kA, kB, kC})}}, {"-d", "icons", "a"});
  ExpectNoLoss(command.name, driver.Run(command));
}

TEST_F(PowerCutTest, PxvaultExtract) {
  PowerCutDriver driver(dir_);
  const PowerCutCommand command =
      VaultCommand("-e ICONS a+c", {{"ICONS.LIB", MakeLibrary({kA, kB, kC})}, {"C.ICN", kD}},
                   {"-e", "icons", "a+c"});
  ExpectNoLoss(command.name, driver.Run(command));
}

TEST_F(PowerCutTest, PxvaultExtractAndRemove) {
  PowerCutDriver driver(dir_);
  PowerCutCommand command =
      VaultCommand("-x ICONS a+b", {{"ICONS.LIB", MakeLibrary({kA, kB, kC})}, {"B.ICN", kD}},
                   {"-x", "icons", "a+b"});
  // A member gone from the library is on disk as a file of its own.
  command.holds = [](const Files& state, const Files&, const Files& after) -> std::string {
    auto library = state.find("ICONS.LIB");
    if (library == state.end()) return "ICONS.LIB is missing";
    if (LibraryWalk(library->second) != LibraryWalk(after.at("ICONS.LIB"))) return "";
    for (const char* name : {"A.ICN", "B.ICN"}) {
      auto file = state.find(name);
      if (file == state.end() || file->second != after.at(name)) {
        return std::string("the library no longer holds ") + name + " and the file is not new";
      }
    }
    return "";
  };
  ExpectNoLoss(command.name, driver.Run(command));
}

// An ICS file of w x h cells, each cell's colour from its place and seed.
Bytes Ics(int width, int height, int seed) {
  Bytes bytes(kIcsFileSize, 0);
  bytes[0] = static_cast<uint8_t>(width);
  bytes[2] = static_cast<uint8_t>(height);
  for (int c = 1; c <= kGridCells; ++c) {
    for (int r = 1; r <= kGridCells; ++r) {
      bytes[kIcsHeaderSize + CellIndex(c, r)] = static_cast<uint8_t>(1 + (c * seed + r) % 15);
    }
  }
  return bytes;
}

TEST_F(PowerCutTest, ReglyphOverSeveralFiles) {
  PowerCutDriver driver(dir_);
  PowerCutCommand command;
  command.name = "reglyph *.ICS";
  command.before = {{"A.ICS", Ics(50, 50, 3)},
                    {"B.ICS", Ics(20, 30, 5)},
                    {"C.ICS", Ics(40, 10, 7)},
                    {"B.ICN", {1, 2, 3}}};
  command.run = [] {
    RemoveStaleTempFiles("");  // as reglyph's main does
    std::ostringstream out;
    Machine machine(Adapter::kVga, std::make_unique<NullDisplay>(), Console(out));
    Graph graph(machine);
    const std::vector<std::string> patterns = {"*.ICS"};
    return RunConverter(machine, graph, ExpandFileNames(patterns));
  };
  ExpectNoLoss(command.name, driver.Run(command));
}

int Pxpng(std::vector<std::string_view> args) {
  std::ostringstream out, err;
  PngStreams streams{out, err};
  return RunPxpng(args, streams);
}

TEST_F(PowerCutTest, PxpngExport) {
  PowerCutDriver driver(dir_);
  PowerCutCommand command;
  command.name = "pxpng export A.ICS ICONS.LIB";
  command.before = {{"A.ICS", Ics(30, 20, 3)},
                    {"A.png", {9, 9}},
                    {"ICONS.LIB", MakeLibrary({MakeIcn("X.ICN", "x", 100)})}};
  command.run = [] { return Pxpng({"export", "A.ICS", "ICONS.LIB"}); };
  ExpectNoLoss(command.name, driver.Run(command));
}

TEST_F(PowerCutTest, PxpngImport) {
  // The pictures to import, as export makes them.
  WriteBytes("A.ICS", Ics(30, 20, 3));
  WriteBytes("B.ICS", Ics(12, 40, 5));
  ASSERT_EQ(Pxpng({"export", "A.ICS", "B.ICS"}), 0);
  PowerCutDriver driver(dir_);
  PowerCutCommand command;
  command.name = "pxpng import --icn A.png B.png";
  command.before = {{"A.png", ReadBytes("A.png")}, {"B.png", ReadBytes("B.png")},
                    {"A.ICS", Ics(2, 2, 1)}};
  command.run = [] { return Pxpng({"import", "--icn", "A.png", "B.png"}); };
  ExpectNoLoss(command.name, driver.Run(command));
}

TEST_F(PowerCutTest, EditorSave) {
  PowerCutDriver driver(dir_);
  PowerCutCommand command;
  command.name = "pixellary Save as DISK";
  command.before = {{"OTHER.ICS", Ics(5, 5, 2)}};
  command.run = [] {
    RemoveStaleTempFiles("");  // as pixellary's main does
    const std::string script = "key f\n" + std::string(testing::kSettle) +
                               "key s\ntype disk\nkey enter\ntype A disk\nkey enter\n" +
                               std::string(testing::kSettle);
    testing::EditorRun run(script);
    return run.ran_out() ? 0 : 1;
  };
  ExpectNoLoss(command.name, driver.Run(command));
}

TEST_F(PowerCutTest, RecoveryCopyWriter) {
  PowerCutDriver driver(dir_);
  PowerCutCommand command;
  command.name = "the recovery copy's writer";
  command.before = {{"unsaved-1.ICS", Bytes(3000, 7)}};
  command.run = [] {
    const std::string dir = std::filesystem::current_path().string();
    RemoveStaleStateTemps(dir);  // as the editor's start does
    const std::string failure = WriteStateFile(dir + "/unsaved-1.ICS", Bytes(9000, 8));
    return failure.empty() ? 0 : 1;
  };
  ExpectNoLoss(command.name, driver.Run(command));
}

}  // namespace
}  // namespace px
