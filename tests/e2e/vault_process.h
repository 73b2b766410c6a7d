#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/process.h"

// Runs the built pxvault as a process in the current directory; SpawnPxvault
// starts one without waiting, for the tests that kill it.
namespace px::testing {

inline std::string PxvaultPath() { return ProgramPath("pxvault"); }

// Starts pxvault with args; its standard output goes to out_fd (or nowhere),
// its standard error to err_fd (or the test's own).
inline pid_t SpawnPxvault(const std::vector<std::string>& args, int out_fd = -1, int err_fd = -1) {
  std::string path = PxvaultPath();
  std::vector<char*> argv = {path.data()};
  std::vector<std::string> copies(args);
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (err_fd >= 0) posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

inline int WaitExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline ProcessOutcome RunPxvault(const std::vector<std::string>& args) {
  return RunProgram("pxvault", args);
}

}  // namespace px::testing
