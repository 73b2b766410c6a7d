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
#include "platform/desktop/state_files.h"
#include "platform/dos/temp_files.h"
#include "platform/pc/machine.h"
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

using Icons = std::vector<std::pair<std::string, Bytes>>;  // file name: ICN bytes

// count icons of one to two pages each, so a library spans many pages.
Icons MakeIcons(int count, int first = 0) {
  Icons icons;
  for (int i = first; i < first + count; ++i) {
    const std::string name = "I" + std::to_string(i) + ".ICN";
    const uint32_t sizes[] = {5000, 3000, 4500, 100};
    icons.emplace_back(name, MakeIcn(name, "icon", sizes[i % 4], static_cast<uint8_t>(i + 1)));
  }
  return icons;
}

Bytes LibraryOf(const Icons& icons) {
  std::vector<Bytes> members;
  for (const auto& [name, bytes] : icons) members.push_back(bytes);
  return MakeLibrary(members);
}

// "I0+I2+...": the icons whose index is a multiple of step.
std::string Names(const Icons& icons, size_t step = 1) {
  std::string names;
  for (size_t i = 0; i < icons.size(); i += step) {
    names += (names.empty() ? "" : "+") + icons[i].first.substr(0, icons[i].first.size() - 4);
  }
  return names;
}

PowerCutCommand VaultCommand(Files before, const std::vector<std::string>& args) {
  PowerCutCommand command;
  command.name = "pxvault";
  for (const std::string& arg : args) command.name += " " + arg;
  command.before = std::move(before);
  command.run = [args] { return Vault(args); };
  command.meaning = Meaning;
  return command;
}

const int kScale = testing::PowerCutScale();

TEST_F(PowerCutTest, PxvaultAddToANewLibrary) {
  const Icons icons = MakeIcons(3 * kScale);
  Files before(icons.begin(), icons.end());
  const PowerCutCommand command = VaultCommand(before, {"-a", "icons", Names(icons)});
  ExpectNoLoss(command.name, PowerCutDriver(dir_).Run(command));
}

TEST_F(PowerCutTest, PxvaultAddToAnExistingLibrary) {
  const Icons kept = MakeIcons(2 * kScale);
  const Icons added = MakeIcons(2 * kScale, 2 * kScale);
  Files before(added.begin(), added.end());
  before["ICONS.LIB"] = LibraryOf(kept);
  const PowerCutCommand command = VaultCommand(before, {"-a", "icons", Names(added)});
  ExpectNoLoss(command.name, PowerCutDriver(dir_).Run(command));
}

TEST_F(PowerCutTest, PxvaultDelete) {
  const Icons icons = MakeIcons(3 * kScale);
  const PowerCutCommand command =
      VaultCommand({{"ICONS.LIB", LibraryOf(icons)}}, {"-d", "icons", Names(icons, 3)});
  ExpectNoLoss(command.name, PowerCutDriver(dir_).Run(command));
}

// A library of 3 x scale icons, and a file of the second icon's name that
// the extraction replaces.
Files ExtractFixture(const Icons& icons) {
  return {{"ICONS.LIB", LibraryOf(icons)}, {icons[2].first, MakeIcn("OLD", "old", 200)}};
}

TEST_F(PowerCutTest, PxvaultExtract) {
  const Icons icons = MakeIcons(3 * kScale);
  const PowerCutCommand command =
      VaultCommand(ExtractFixture(icons), {"-e", "icons", Names(icons, 2)});
  ExpectNoLoss(command.name, PowerCutDriver(dir_).Run(command));
}

TEST_F(PowerCutTest, PxvaultExtractAndRemove) {
  const Icons icons = MakeIcons(3 * kScale);
  PowerCutCommand command = VaultCommand(ExtractFixture(icons), {"-x", "icons", Names(icons, 2)});
  // A member gone from the library is on disk as a file of its own.
  command.holds = [](const Files& state, const Files& before, const Files& after) -> std::string {
    auto library = state.find("ICONS.LIB");
    if (library == state.end()) return "ICONS.LIB is missing";
    if (LibraryWalk(library->second) == LibraryWalk(before.at("ICONS.LIB"))) return "";
    for (const auto& [name, bytes] : after) {
      if (name == "ICONS.LIB") continue;
      auto file = state.find(name);
      if (file == state.end() || file->second != bytes) {
        return "the library no longer holds " + name + " and the file is not new";
      }
    }
    return "";
  };
  ExpectNoLoss(command.name, PowerCutDriver(dir_).Run(command));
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

// reglyph *.ICS in the current directory, as its main runs it.
int Reglyph() {
  RemoveStaleTempFiles("");
  std::ostringstream out;
  Machine machine(Adapter::kVga, std::make_unique<NullDisplay>(), Console(out));
  Graph graph(machine);
  const std::vector<std::string> patterns = {"*.ICS"};
  std::ostringstream errors;
  return RunConverter(machine, graph, ExpandFileNames(patterns), errors);
}

TEST_F(PowerCutTest, ReglyphOverSeveralFiles) {
  PowerCutCommand command;
  command.name = "reglyph *.ICS";
  for (int i = 0; i < 3 * kScale; ++i) {
    command.before["I" + std::to_string(i) + ".ICS"] = Ics(50 - i % 40, 10 + i % 40, 3 + i);
  }
  command.before["I1.ICN"] = {1, 2, 3};  // replaced
  command.run = Reglyph;
  ExpectNoLoss(command.name, PowerCutDriver(dir_).Run(command));
}

int Pxpng(std::vector<std::string_view> args) {
  std::ostringstream out;
  std::ostringstream err;
  PngStreams streams{out, err};
  const int code = RunPxpng(args, streams);
  if (std::getenv("PX_POWER_CUT_TRACE") != nullptr) std::cout << err.str();
  return code;
}

TEST_F(PowerCutTest, PxpngExport) {
  PowerCutCommand command;
  command.name = "pxpng export *.ICS ICONS.LIB";
  std::vector<std::string> args = {"export"};
  for (int i = 0; i < kScale; ++i) {
    const std::string name = "S" + std::to_string(i) + ".ICS";
    command.before[name] = Ics(30, 20, 3 + i);
    args.push_back(name);
  }
  command.before["S0.png"] = {9, 9};  // replaced
  // A library of ICN files as reglyph makes them.
  for (int i = 0; i < kScale; ++i) WriteBytes("M" + std::to_string(i) + ".ICS", Ics(12, 9, 5 + i));
  ASSERT_EQ(Reglyph(), 0);
  std::vector<Bytes> members;
  for (int i = 0; i < kScale; ++i) members.push_back(ReadBytes("M" + std::to_string(i) + ".ICN"));
  command.before["ICONS.LIB"] = MakeLibrary(members);
  args.emplace_back("ICONS.LIB");
  command.run = [args] { return Pxpng({args.begin(), args.end()}); };
  ExpectNoLoss(command.name, PowerCutDriver(dir_).Run(command));
}

TEST_F(PowerCutTest, PxpngImport) {
  // The pictures to import, as export makes them.
  WriteBytes("A.ICS", Ics(30, 20, 3));
  WriteBytes("B.ICS", Ics(12, 40, 5));
  ASSERT_EQ(Pxpng({"export", "A.ICS", "B.ICS"}), 0);
  PowerCutCommand command;
  command.name = "pxpng import --icn A.png B.png";
  command.before = {
      {"A.png", ReadBytes("A.png")}, {"B.png", ReadBytes("B.png")}, {"A.ICS", Ics(2, 2, 1)}};
  command.run = [] { return Pxpng({"import", "--icn", "A.png", "B.png"}); };
  ExpectNoLoss(command.name, PowerCutDriver(dir_).Run(command));
}

TEST_F(PowerCutTest, EditorSave) {
  PowerCutCommand command;
  command.name = "pixellary Save as DISK";
  command.before = {{"disk.ICS", Ics(5, 5, 2)}, {"disk.ICN", {1, 2, 3}}};  // both replaced
  command.run = [] {
    RemoveStaleTempFiles("");  // as pixellary's main does
    const std::string script = "key f\n" + std::string(testing::kSettle) +
                               "key s\ntype disk\nkey enter\ntype A disk\nkey enter\n" +
                               std::string(testing::kSettle);
    testing::EditorRun run(script);
    return run.ran_out() ? 0 : 1;
  };
  ExpectNoLoss(command.name, PowerCutDriver(dir_).Run(command));
}

TEST_F(PowerCutTest, RecoveryCopyWriter) {
  PowerCutCommand command;
  command.name = "the recovery copy's writer";
  command.before = {{"unsaved-1.ICS", Bytes(3000, 7)}};
  command.run = [] {
    const std::string dir = std::filesystem::current_path().string();
    RemoveStaleStateTemps(dir);  // as the editor's start does
    return WriteStateFile(dir + "/unsaved-1.ICS", Bytes(9000, 8)).ok() ? 0 : 1;
  };
  ExpectNoLoss(command.name, PowerCutDriver(dir_).Run(command));
}

}  // namespace
}  // namespace px
