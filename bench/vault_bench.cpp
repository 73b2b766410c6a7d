// The librarian's work on a library of 10,000 members of the editor's
// default icon size (30 x 25 in a 16-colour mode: a 422-byte image block):
// walking it, listing it, appending to it and rebuilding it without one
// member. Each runs in a scratch directory on the same disk as /tmp.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "librarian/delete_command.h"
#include "librarian/library_appender.h"
#include "librarian/library_reader.h"
#include "librarian/library_rebuild.h"
#include "librarian/list_command.h"
#include "librarian/test_icons.h"
#include "librarian/vault_commands.h"
#include "platform/pc/program.h"

namespace {

constexpr int kMembers = 10000;
constexpr uint32_t kImageSize = 422;

using Bytes = std::vector<uint8_t>;

// "I123.ICN" (built in steps: GCC 12 warns falsely on a + chain here).
std::string IconName(char letter, int number) {
  std::string name(1, letter);
  name += std::to_string(number);
  name += ".ICN";
  return name;
}

// A scratch directory holding BIG.LIB (and its pristine copy) as the
// current directory for one benchmark.
class Scratch {
 public:
  Scratch() {
    dir_ = std::filesystem::temp_directory_path() / ("px_vault_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    std::vector<Bytes> members;
    for (int i = 0; i < kMembers; ++i) {
      members.push_back(px::testing::MakeIcn(IconName('I', i), "bench icon", kImageSize,
                                             static_cast<uint8_t>(i)));
    }
    library_ = px::testing::MakeLibrary(members);
    Restore();
  }
  ~Scratch() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  void Restore() const {
    std::ofstream out("BIG.LIB", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(library_.data()),
              static_cast<std::streamsize>(library_.size()));
  }
  size_t bytes() const { return library_.size(); }

 private:
  std::filesystem::path dir_, old_;
  Bytes library_;
};

void Walk(benchmark::State& state) {
  Scratch scratch;
  for (auto _ : state) {
    px::LibraryReader reader("BIG.LIB");
    if (!reader.Open("BIG.LIB").ok()) state.SkipWithError("open");
    px::LibraryMember member;
    std::vector<uint8_t> image;
    while (!reader.AtEnd()) {
      if (!reader.NextMember(&member).ok() || !reader.ReadImage(&image).ok()) {
        state.SkipWithError("read");
        break;
      }
      benchmark::DoNotOptimize(image.data());
    }
    if (!reader.Close().ok()) state.SkipWithError("close");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scratch.bytes()));
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(Walk)->Unit(benchmark::kMillisecond);

void List(benchmark::State& state) {
  Scratch scratch;
  px::VaultCommandLine command{px::VaultOption::kList, "BIG.LIB", {".ICN"}};
  for (auto _ : state) {
    std::ostringstream out;
    px::Console console(out);
    if (px::ListIcons(console, command).exit_code != 0) state.SkipWithError("list");
    benchmark::DoNotOptimize(out.str().size());
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(List)->Unit(benchmark::kMillisecond);

// Appends one member: open, walk the 10,000 to their end, write, flush to
// the disk, write the count, flush again.
void AppendOne(benchmark::State& state) {
  Scratch scratch;
  const Bytes icn = px::testing::MakeIcn("NEW.ICN", "appended", kImageSize);
  for (auto _ : state) {
    px::LibraryAppender library("BIG.LIB");
    if (!library.Open("BIG.LIB").ok() || !library.Append(icn).ok() || !library.Finish().ok()) {
      state.SkipWithError("append");
    }
    state.PauseTiming();
    scratch.Restore();
    state.ResumeTiming();
  }
}
BENCHMARK(AppendOne)->Unit(benchmark::kMillisecond);

// Appends 500 members read from ICN files, as pxvault -a does.
void AddFiveHundredFiles(benchmark::State& state) {
  Scratch scratch;
  px::VaultCommandLine command{px::VaultOption::kAdd, "NEW.LIB", {}};
  for (int i = 0; i < 500; ++i) {
    std::string name = IconName('F', i);
    Bytes icn = px::testing::MakeIcn(name, "file", kImageSize, static_cast<uint8_t>(i));
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(icn.data()), static_cast<std::streamsize>(icn.size()));
    command.icons.push_back(name);
  }
  for (auto _ : state) {
    std::ostringstream out;
    px::Console console(out);
    if (px::RunCommand(console, command).exit_code != 0) state.SkipWithError("add");
    state.PauseTiming();
    std::filesystem::remove("NEW.LIB");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(AddFiveHundredFiles)->Unit(benchmark::kMillisecond);

// Rebuilds without the middle member: the other 9,999 copied to
// "$$$$$$$$.ID", flushed to the disk and renamed over the library.
void RebuildWithoutOne(benchmark::State& state) {
  Scratch scratch;
  for (auto _ : state) {
    px::LibraryReader reader("BIG.LIB");
    int removed = 0;
    if (!reader.Open("BIG.LIB").ok() ||
        !px::RebuildLibrary(
             reader, "BIG.LIB",
             [](const px::LibraryMember& member) { return member.index == kMembers / 2; }, &removed)
             .ok() ||
        removed != 1) {
      state.SkipWithError("rebuild");
    }
    state.PauseTiming();
    scratch.Restore();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scratch.bytes()));
}
BENCHMARK(RebuildWithoutOne)->Unit(benchmark::kMillisecond);

}  // namespace
