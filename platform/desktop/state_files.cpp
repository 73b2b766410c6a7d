/*
 * Finds, lists, reads, replaces and removes state files, and can do the writing and removing on a
 * background thread. WriteStateFile names its temporary file after the target and the process id,
 * and RemoveStaleStateTemps later knows leftovers by that pattern. BackgroundWriter has one
 * request slot, not a queue: Submit fills it, and Work empties it and runs the job with mutex_
 * released. Under Emscripten the job runs inside Submit instead.
 */
#include "platform/desktop/state_files.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/dos/host_names.h"
#include "platform/dos/host_process.h"
#include "platform/dos/run_lock.h"

namespace px {

std::optional<std::string> StateDirectory(std::string_view name) {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is passed over as if unset, and HOME is tried.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/" + std::string(name);
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return std::string(home) + "/.local/state/" + std::string(name);
  }
  return std::nullopt;
}

std::vector<StateFile> ListStateFiles(const std::string& dir, std::string_view prefix,
                                      std::string_view suffix) {
  std::vector<StateFile> files;
  std::vector<std::string> names;
  // A directory that cannot be listed gives the same empty result as one with no matches.
  if (!ListHostDirectory(dir, &names).ok()) return files;
  for (const std::string& name : names) {
    // The length check keeps prefix and suffix from sharing characters: ".tmp" starts with "." and
    // ends with ".tmp", but is shorter than the two together.
    if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
      continue;
    }
    std::string path = dir + "/" + name;
    const HostPathInfo info = LookUpName(path);
    if (info.kind != HostKind::kRegularFile) continue;
    files.push_back({std::move(path), info.modified_ns});
  }
  // Newest first, with the path deciding between equal times so that the order is definite.
  std::sort(files.begin(), files.end(), [](const StateFile& a, const StateFile& b) {
    return a.modified_ns != b.modified_ns ? a.modified_ns > b.modified_ns : a.path < b.path;
  });
  return files;
}

DosResult ReadStateFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes) {
  return ReadHostFile(path, limit, bytes);
}

DosResult WriteStateFile(const std::string& path, std::span<const uint8_t> bytes) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash);
  if (DosResult made = MakeHostDirectories(dir); !made.ok()) return made;
  // For "/s/game.sav" in process 42 this is "/s/.game.sav.42.tmp". Without a slash, npos + 1 wraps
  // to 0 and the whole path is the name.
  const std::string temp = (slash == std::string::npos ? "" : dir + "/") + "." +
                           path.substr(slash + 1) + "." + std::to_string(ThisProcessId()) + ".tmp";
  return ReplaceHostFile(path, temp, bytes);
}

DosResult MakeStateDirectory(const std::string& dir) { return MakeHostDirectories(dir); }

DosResult RemoveStateFile(const std::string& path) { return RemoveHostFile(path); }

void RemoveStaleStateTemps(const std::string& dir) {
  // .NAME.PID.tmp, as WriteStateFile names them; a writer holds its own.
  for (const StateFile& temp : ListStateFiles(dir, ".", ".tmp")) {
    const std::string name = temp.path.substr(temp.path.find_last_of('/') + 1);
    const size_t end = name.size() - 4;
    // Looks for the dot before the process id: in ".save.42.tmp" end is 8 and dot is 5, leaving
    // "42". Names with no digits there, or with anything else, are left alone.
    const size_t dot = name.find_last_of('.', end - 1);
    if (dot == std::string::npos || dot + 1 >= end) continue;
    const std::string digits = name.substr(dot + 1, end - dot - 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    RemoveUnlessHeld(temp.path);
  }
}

// Without a job the real file functions are used. Null bytes mean remove.
BackgroundWriter::BackgroundWriter(Job job) : job_(std::move(job)) {
  if (!job_) {
    job_ = [](const std::string& path, const std::vector<uint8_t>* bytes) {
      return bytes == nullptr ? RemoveStateFile(path) : WriteStateFile(path, *bytes);
    };
  }
}

// A request still pending is carried out first, as Work returns only once none is left.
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

// A request not yet taken by Work is replaced by the new one, whatever path it names.
void BackgroundWriter::Submit(Request request) {
#ifdef __EMSCRIPTEN__
  // The page runs no threads (they do not go with ASYNCIFY): done at once.
  DosResult done = job_(request.path, request.remove ? nullptr : &request.bytes);
  if (!done.ok()) failure_ = std::move(done);
  return;
#endif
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
  // busy_ covers the request that has left the slot but is still running.
  changed_.wait(lock, [this] { return !pending_ && !busy_; });
}

DosResult BackgroundWriter::TakeFailure() {
  std::lock_guard lock(mutex_);
  // Hands a failure over once. Until then a later failure replaces it, but a later success does
  // not clear it.
  return std::exchange(failure_, DosResult::Done());
}

void BackgroundWriter::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return pending_ || stopping_; });
    if (!pending_) return;
    Request request = std::move(request_);
    pending_ = false;
    // Set under the same lock that clears pending_, so Wait cannot see both false before the job
    // is done.
    busy_ = true;
    lock.unlock();
    DosResult done = job_(request.path, request.remove ? nullptr : &request.bytes);
    lock.lock();
    busy_ = false;
    if (!done.ok()) failure_ = std::move(done);
    // Work and Wait sleep on the same condition, so all are woken.
    changed_.notify_all();
  }
}

}  // namespace px
