#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

// Runs the built pxvault as a process in the current directory.
namespace px::testing {

inline std::string PxvaultPath() {
  const char* dir = std::getenv("PX_BIN_DIR");
  return std::string(dir ? dir : ".") + "/pxvault";
}

struct ProcessResult {
  std::string out;     // standard output, byte for byte
  int exit_code = -1;  // -1 when it did not exit normally
};

// Starts pxvault with args; its standard output goes to out_fd (or nowhere).
inline pid_t SpawnPxvault(const std::vector<std::string>& args, int out_fd = -1) {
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

inline ProcessResult RunPxvault(const std::vector<std::string>& args) {
  ProcessResult result;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  pid_t pid = SpawnPxvault(args, fds[1]);
  close(fds[1]);
  char chunk[4096];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0)
    result.out.append(chunk, static_cast<size_t>(n));
  close(fds[0]);
  if (pid > 0) result.exit_code = WaitExit(pid);
  return result;
}

}  // namespace px::testing
