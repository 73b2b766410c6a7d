#include "fuzz/fuzz_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace px::fuzz {
namespace {

// Forks a process that waits until this one has ended (the pipe's last
// writer is gone) and then removes directory. It ignores the signals a
// terminal or a test runner sends to the whole group, so it outlives the
// fuzzer it watches, and holds none of the fuzzer's output open.
void RemoveWhenThisProcessEnds(const std::string& directory) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) std::abort();
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid > 0) {
    close(ends[0]);  // the write end stays open for as long as this process runs
    return;
  }
  close(ends[1]);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal_number, SIG_IGN);
  const int null_fd = open("/dev/null", O_RDWR);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null_fd, fd);
  char byte = 0;
  while (read(ends[0], &byte, 1) < 0 && errno == EINTR) {
  }
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  _exit(0);
}

}  // namespace

const std::string& ScratchDirectory() {
  // Never destroyed, so the exit handler that removes it can still name it.
  static const std::string* directory = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "pxfuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* made = new std::string(pattern);
    RemoveWhenThisProcessEnds(*made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDirectory(), ignored);
    });
    return made;
  }();
  return *directory;
}

InScratch::InScratch() : previous_fd_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (previous_fd_ < 0 || chdir(ScratchDirectory().c_str()) != 0) std::abort();
}

InScratch::~InScratch() {
  // Leave nothing from this input for the next one.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::error_code ignored;
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(entry.path(), ignored);
  }
  if (fchdir(previous_fd_) != 0) std::abort();
  close(previous_fd_);
}

void WriteFuzzFile(const std::string& name, const unsigned char* data, size_t size) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

std::vector<std::string> ArtifactsAt(const std::vector<std::string>& args,
                                     const std::string& start_directory) {
  static constexpr std::string_view kPrefix = "-artifact_prefix=";
  static constexpr std::string_view kExactPath = "-exact_artifact_path=";
  const std::string here = start_directory + "/";
  std::vector<std::string> result;
  bool prefix_given = false;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    std::string arg = args[i];
    if (i > 0 && arg == "-ignore_remaining_args=1") break;
    for (std::string_view flag : {kPrefix, kExactPath}) {
      if (i == 0 || !arg.starts_with(flag)) continue;
      if (flag == kPrefix) prefix_given = true;
      // An empty prefix means the current directory; an empty path, none.
      const bool relative = arg.size() == flag.size() ? flag == kPrefix : arg[flag.size()] != '/';
      if (relative) arg.insert(flag.size(), here);
    }
    result.push_back(std::move(arg));
  }
  if (!prefix_given) result.push_back(std::string(kPrefix) + here);
  result.insert(result.end(), args.begin() + static_cast<long>(i), args.end());
  return result;
}

}  // namespace px::fuzz

// libFuzzer calls this before it reads its flags: the artifact paths are
// fixed to the directory the fuzzer was started in, and the scratch
// directory and its watcher are made while the process has one thread.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::error_code error;
  const std::string start = std::filesystem::current_path(error).string();
  if (error) std::abort();
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  args = px::fuzz::ArtifactsAt(std::vector<std::string>(*argv, *argv + *argc), start);
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(args.size());
  *argv = pointers.data();
  px::fuzz::ScratchDirectory();
  return 0;
}
