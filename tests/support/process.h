#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// The suite's programs run as processes: their two outputs read to the end,
// their exit code.
namespace px::testing {

struct ProcessOutcome {
  int exit_code = -1;  // 128 + the signal when it was killed
  std::string out;
  std::string err;
};

// A program of the build: CTest sets PX_BIN_DIR to the directory of the
// executables.
inline std::string ProgramPath(std::string_view name) {
  const char* dir = std::getenv("PX_BIN_DIR");
  if (dir == nullptr) {
    ADD_FAILURE() << "PX_BIN_DIR is not set";
    return std::string(name);
  }
  return std::string(dir) + "/" + std::string(name);
}

// The environment with no display: no X or Wayland, SDL's dummy driver.
inline std::vector<std::string> NoDisplayEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
        entry.starts_with("SDL_VIDEODRIVER=")) {
      continue;
    }
    env.emplace_back(entry);
  }
  env.emplace_back("SDL_VIDEODRIVER=dummy");
  return env;
}

// Reads both pipes to their end, so neither can fill up and stall the child.
inline void DrainPipes(int out_fd, int err_fd, std::string* out, std::string* err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {out, err};
  int open_fds = 2;
  char buffer[4096];
  while (open_fds > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
}

// Runs path with args in the current directory and the given environment.
inline ProcessOutcome RunProcess(const std::string& path, const std::vector<std::string>& args,
                                 std::vector<std::string> env) {
  ProcessOutcome outcome;
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return outcome;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    ::execve(path.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  DrainPipes(out_pipe[0], err_pipe[0], &outcome.out, &outcome.err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

// A program of the build, run with no display.
inline ProcessOutcome RunProgram(std::string_view name, const std::vector<std::string>& args) {
  return RunProcess(ProgramPath(name), args, NoDisplayEnvironment());
}

// A program of the build run as another user (uid and gid uid, no
// supplementary groups) through setpriv, which only root may do; with no
// display.
inline ProcessOutcome RunProgramAs(uid_t uid, std::string_view name,
                                   const std::vector<std::string>& args,
                                   std::vector<std::string> env = NoDisplayEnvironment()) {
  std::vector<std::string> all = {"--reuid=" + std::to_string(uid),
                                  "--regid=" + std::to_string(uid), "--clear-groups", "--",
                                  ProgramPath(name)};
  all.insert(all.end(), args.begin(), args.end());
  return RunProcess("/usr/bin/setpriv", all, std::move(env));
}

// Why the programs cannot be run as user uid here ("" when they can): only
// root can change user, and the user must reach the build's programs.
inline std::string CannotRunAs(uid_t uid) {
  if (::geteuid() != 0) return "not running as root: cannot run the programs as another user";
  if (::access("/usr/bin/setpriv", X_OK) != 0) return "running as root without setpriv";
  if (RunProgramAs(uid, "pxvault", {"--version"}).exit_code != 0) {
    return "user " + std::to_string(uid) + " cannot run the built programs (a private directory)";
  }
  return {};
}

}  // namespace px::testing
