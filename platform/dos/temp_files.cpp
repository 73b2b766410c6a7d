#include "platform/dos/temp_files.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos/run_lock.h"

namespace px {
namespace {

constexpr std::string_view kSuffix = ".pxtmp";

// Room for every file of a batch and a few more; a file that finds no slot is
// still removed by its owner, or later as a stale file.
constexpr size_t kSlots = 256;

// Paths of the registered files, strdup'ed; the signal handler only reads
// them, and a slot is emptied before its path is freed.
std::array<std::atomic<char*>, kSlots> registered{};

void OnInterrupt(int signal_number) {
  for (auto& slot : registered) {
    if (char* path = slot.load()) ::unlink(path);
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 18) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string TempFileName(std::string_view base, long pid, long seq) {
  std::string name = ".";
  name += base;
  name += '.';
  name += std::to_string(pid);
  if (seq >= 0) {
    name += '-';
    name += std::to_string(seq);
  }
  name += kSuffix;
  return name;
}

long TempFileOwner(std::string_view name) {
  if (name.size() <= kSuffix.size() + 2 || name[0] != '.' || !name.ends_with(kSuffix)) return 0;
  name.remove_suffix(kSuffix.size());
  size_t dot = name.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) return 0;
  std::string_view id = name.substr(dot + 1);
  if (size_t dash = id.find('-'); dash != std::string_view::npos) {
    if (!AllDigits(id.substr(dash + 1))) return 0;
    id = id.substr(0, dash);
  }
  if (!AllDigits(id)) return 0;
  return std::strtol(std::string(id).c_str(), nullptr, 10);
}

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal_number);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // An interrupt the caller chose to ignore (nohup, a background job) stays ignored.
    if (::sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

TempFileGuard::TempFileGuard(const std::string& path) {
  char* copy = ::strdup(path.c_str());
  if (copy == nullptr) return;
  for (size_t i = 0; i < kSlots; ++i) {
    // A batch holds many slots: a taken one is passed over without a locked
    // exchange.
    if (registered[i].load(std::memory_order_relaxed) != nullptr) continue;
    char* empty = nullptr;
    if (registered[i].compare_exchange_strong(empty, copy)) {
      slot_ = static_cast<int>(i);
      return;
    }
  }
  std::free(copy);
}

TempFileGuard::~TempFileGuard() { Release(); }

TempFileGuard& TempFileGuard::operator=(TempFileGuard&& other) noexcept {
  if (this != &other) {
    Release();
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

void TempFileGuard::Release() {
  if (slot_ < 0) return;
  std::free(registered[static_cast<size_t>(slot_)].exchange(nullptr));
  slot_ = -1;
}

int RemoveStaleTempFiles(const std::string& dir) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return 0;
  int removed = 0;
  while (dirent* entry = ::readdir(d)) {
    if (TempFileOwner(entry->d_name) <= 0) continue;
    std::string path = dir.empty() || dir.ends_with('/') ? dir : dir + '/';
    path += entry->d_name;
    // Its run holds it while it lives, in whatever PID namespace it runs.
    if (RemoveUnlessHeld(path)) ++removed;
  }
  ::closedir(d);
  return removed;
}

}  // namespace px
