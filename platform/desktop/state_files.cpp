#include "platform/desktop/state_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/dos/dos_path.h"
#include "platform/dos/host_files.h"
#include "platform/dos/run_lock.h"

namespace px {
namespace {

std::string Failed(std::string_view what, const std::string& path, int error) {
  return std::string(what) + " " + path + ": " + std::strerror(error);
}

// mkdir -p with mode 0700 for what it makes.
int MakeDirectories(const std::string& dir) {
  if (dir.empty()) return 0;
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  const size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (int error = MakeDirectories(dir.substr(0, slash)); error != 0) return error;
  }
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

int WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = Host().Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

std::string StateDirectory(std::string_view name) {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/" + std::string(name);
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return std::string(home) + "/.local/state/" + std::string(name);
  }
  return "";
}

std::vector<StateFile> ListStateFiles(const std::string& dir, std::string_view prefix,
                                      std::string_view suffix) {
  std::vector<StateFile> files;
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) return files;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view name(entry->d_name);
    if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
      continue;
    }
    const std::string path = dir + "/" + std::string(name);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    files.push_back(
        {path, static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec});
  }
  ::closedir(stream);
  std::sort(files.begin(), files.end(), [](const StateFile& a, const StateFile& b) {
    return a.modified_ns != b.modified_ns ? a.modified_ns > b.modified_ns : a.path < b.path;
  });
  return files;
}

bool ReadStateFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  bytes->clear();
  uint8_t buffer[4096];
  bool ok = true;
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (bytes->size() + static_cast<size_t>(n) > limit) {
      ok = false;
      break;
    }
    bytes->insert(bytes->end(), buffer, buffer + n);
  }
  ::close(fd);
  return ok;
}

std::string WriteStateFile(const std::string& path, std::span<const uint8_t> bytes) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash);
  if (int error = MakeDirectories(dir); error != 0) return Failed("cannot make", dir, error);
  const std::string temp = (slash == std::string::npos ? "" : dir + "/") + "." +
                           path.substr(slash + 1) + "." + std::to_string(::getpid()) + ".tmp";
  // Held by this run until it is renamed (a stale one of that name, held by
  // no run, is replaced).
  const int fd = CreateHeldFile(temp, O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Failed("cannot create", temp, errno);
  int error = WriteAll(fd, bytes);
  if (error == 0 && Host().Fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (error == 0 && Host().Rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (Host().Close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) {
    Host().Unlink(temp.c_str());
    return Failed("cannot write", path, error);
  }
  // The rename survives a power cut only once the directory is flushed.
  if (dos_path::SyncDirectoryOf(dir) != kDosOk) return Failed("cannot write", path, EIO);
  return "";
}

std::string MakeStateDirectory(const std::string& dir) {
  if (int error = MakeDirectories(dir); error != 0) return Failed("cannot make", dir, error);
  return "";
}

std::string RemoveStateFile(const std::string& path) {
  if (Host().Unlink(path.c_str()) != 0 && errno != ENOENT) {
    return Failed("cannot remove", path, errno);
  }
  return "";
}

void RemoveStaleStateTemps(const std::string& dir) {
  // .NAME.PID.tmp, as WriteStateFile names them; a writer holds its own.
  for (const StateFile& temp : ListStateFiles(dir, ".", ".tmp")) {
    const std::string name = temp.path.substr(temp.path.find_last_of('/') + 1);
    const size_t end = name.size() - 4;
    const size_t dot = name.find_last_of('.', end - 1);
    if (dot == std::string::npos || dot + 1 >= end) continue;
    const std::string digits = name.substr(dot + 1, end - dot - 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    RemoveUnlessHeld(temp.path);
  }
}

BackgroundWriter::BackgroundWriter(Job job) : job_(std::move(job)) {
  if (!job_) {
    job_ = [](const std::string& path, const std::vector<uint8_t>* bytes) {
      return bytes == nullptr ? RemoveStateFile(path) : WriteStateFile(path, *bytes);
    };
  }
}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::Write(std::string path, std::vector<uint8_t> bytes) {
  Submit({false, std::move(path), std::move(bytes)});
}

void BackgroundWriter::Remove(std::string path) { Submit({true, std::move(path), {}}); }

void BackgroundWriter::Submit(Request request) {
  {
    std::lock_guard lock(mutex_);
    request_ = std::move(request);
    pending_ = true;
    if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
  }
  changed_.notify_all();
}

void BackgroundWriter::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !pending_ && !busy_; });
}

std::string BackgroundWriter::TakeFailure() {
  std::lock_guard lock(mutex_);
  return std::exchange(failure_, std::string());
}

void BackgroundWriter::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return pending_ || stopping_; });
    if (!pending_) return;
    Request request = std::move(request_);
    pending_ = false;
    busy_ = true;
    lock.unlock();
    std::string failure = job_(request.path, request.remove ? nullptr : &request.bytes);
    lock.lock();
    busy_ = false;
    if (!failure.empty()) failure_ = std::move(failure);
    changed_.notify_all();
  }
}

}  // namespace px
