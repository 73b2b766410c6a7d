/*
 * Thin wrappers over the process calls; an empty optional means success from ChangeDirectory but
 * failure from CurrentDirectory.
 */
#include "platform/dos/host_process.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace px {

std::optional<std::string> ChangeDirectory(const std::string& dir) {
  if (::chdir(dir.c_str()) == 0) return std::nullopt;
  return dir + ": " + std::strerror(errno);
}

std::optional<std::string> CurrentDirectory() {
  std::string path(256, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    // ERANGE means the buffer is too small, so it doubles, 256 to 512 and on, until the path and
    // its null fit.
    if (errno != ERANGE) return std::nullopt;
    path.resize(path.size() * 2);
  }
  path.resize(std::char_traits<char>::length(path.c_str()));
  return path;
}

long ThisProcessId() { return ::getpid(); }

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }
bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace px
