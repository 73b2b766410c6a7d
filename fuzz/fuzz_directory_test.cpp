/*
 * Tests the rewriting of artifact arguments against exact expected lists, and the removal of the
 * scratch directory. For the second, a forked child makes its scratch directory inside a temporary
 * directory of its own and ends in one of several ways, and the parent waits for that directory to
 * become empty.
 */
#include "fuzz/fuzz_directory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "tests/support/temp_dir.h"

namespace px::fuzz {
namespace {

using Args = std::vector<std::string>;

TEST(ArtifactsAt, RelativeArtifactPathsAreTakenFromTheStartDirectory) {
  struct Case {
    Args args;
    Args fixed;
  };
  // The start directory is joined as plain text, so run1- becomes /start/run1-. An added prefix
  // goes before -ignore_remaining_args=1, where the fuzzer still reads it.
  const Case cases[] = {
      {{"fz", "corpus"}, {"fz", "corpus", "-artifact_prefix=/start/"}},
      {{"fz", "-artifact_prefix=out/", "c"}, {"fz", "-artifact_prefix=/start/out/", "c"}},
      {{"fz", "-artifact_prefix=run1-"}, {"fz", "-artifact_prefix=/start/run1-"}},
      {{"fz", "-artifact_prefix=/abs/"}, {"fz", "-artifact_prefix=/abs/"}},
      {{"fz", "-artifact_prefix="}, {"fz", "-artifact_prefix=/start/"}},
      {{"fz", "-exact_artifact_path=x.bin"},
       {"fz", "-exact_artifact_path=/start/x.bin", "-artifact_prefix=/start/"}},
      {{"fz", "-exact_artifact_path=/abs/x.bin", "-artifact_prefix=/abs/"},
       {"fz", "-exact_artifact_path=/abs/x.bin", "-artifact_prefix=/abs/"}},
      // The target's own arguments stay as they are.
      {{"fz", "c", "-ignore_remaining_args=1", "-artifact_prefix=a"},
       {"fz", "c", "-artifact_prefix=/start/", "-ignore_remaining_args=1", "-artifact_prefix=a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ArtifactsAt(c.args, "/start"), c.fixed) << c.args[1];
}

using ScratchDirectoryTest = px::testing::TempDirTest;

// However a fuzzer process ends, its scratch directory goes with it.
TEST_F(ScratchDirectoryTest, IsGoneAfterTheProcessEndsHoweverItEnds) {
  struct Case {
    const char* how;
    std::function<void()> end;
  };
  // Only std::exit runs the exit handler; the other endings leave the removal to the watcher
  // process.
  const Case cases[] = {
      {"exit", [] { std::exit(0); }},
      {"abort", [] { std::abort(); }},
      {"_exit", [] { _exit(3); }},
      {"SIGKILL", [] { ::kill(::getpid(), SIGKILL); }},
  };
  for (const Case& c : cases) {
    const std::string temp = std::filesystem::current_path() / c.how;
    std::filesystem::create_directory(temp);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::setenv("TMPDIR", temp.c_str(), 1);
      // The scratch directory is chosen once, at first use, so TMPDIR must be set before this. Had
      // the parent already made one, the child would inherit it.
      InScratch scratch;
      WriteFuzzFile("INPUT", reinterpret_cast<const unsigned char*>("x"), 1);
      c.end();
      // Stops a child whose ending returned from running on into the parent's half of the loop.
      _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The watcher removes it a moment after the end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The watcher is the child's own child, which waitpid above does not cover, so the directory
    // is polled instead.
    while (!std::filesystem::is_empty(temp) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << c.how << ": a scratch directory was left";
  }
}

}  // namespace
}  // namespace px::fuzz
