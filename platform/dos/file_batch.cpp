#include "platform/dos/file_batch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#ifndef __EMSCRIPTEN__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/dos/file_sync.h"
#include "platform/dos/host_files.h"
#include "platform/dos/private/dos_path.h"
#include "platform/dos/temp_files.h"

namespace px {

size_t FilesPerBatch(size_t most) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return most;
  return std::clamp<size_t>(static_cast<size_t>(limit.rlim_cur) / 2, 1, most);
}

using namespace dos_path;

FileBatch::FileBatch() : pid_(::getpid()) {}

FileBatch::~FileBatch() = default;

std::string FileBatch::Resolve(std::string_view target, bool* listed) {
  auto [dir, base] = SplitPath(target);
  auto [listing, fresh] = listings_.try_emplace(dir);
  if (fresh) {
    if (DIR* d = opendir(dir.empty() ? "." : dir.c_str())) {
      while (dirent* entry = readdir(d)) {
        std::string name(entry->d_name);
        auto [at, added] = listing->second.try_emplace(AsciiUpperCase(name), name);
        if (!added && name < at->second) at->second = name;
      }
      closedir(d);
    }
  }
  auto [at, added] = listing->second.try_emplace(AsciiUpperCase(base), base);
  if (listed != nullptr) *listed = !added;
  // An exact match wins over one of another case.
  if (!added && at->second != base && Exists(dir + base)) return dir + base;
  return dir + at->second;
}

bool FileBatch::OnDisk(const std::string& dir) {
  auto [at, fresh] = on_disk_.try_emplace(dir, true);
#ifndef __EMSCRIPTEN__  // the page's flushes are what saves its folder
  // A replaced file layer (a test's disk, the page's storage) stands for a
  // disk, whatever the folder under it.
  if (fresh && !HostFilesReplaced()) {
    struct statfs fs {};
    if (::statfs(dir.empty() ? "." : dir.c_str(), &fs) == 0) {
      at->second = fs.f_type != TMPFS_MAGIC && fs.f_type != RAMFS_MAGIC;
    }
  }
#endif
  return at->second;
}

DosResult FileBatch::Begin(std::string_view target, PendingFile** file) {
  auto pending = std::make_unique<PendingFile>();
  bool listed = true;
  std::string resolved = Resolve(target, &listed);
  // Each file of the batch has a temporary name of its own, even when two
  // files of the batch have one target.
  std::string temp =
      TempFileName(SplitPath(resolved).second, pid_, static_cast<long>(files_.size()));
  // A name the listing did not hold needs no look at its target.
  if (DosResult begun = pending->BeginAs(std::move(resolved), target, temp, /*look=*/listed);
      !begun.ok()) {
    return begun;
  }
  const bool on_disk = OnDisk(SplitPath(pending->target()).first);
  files_.push_back(Member{std::move(pending), on_disk});
  *file = files_.back().file.get();
  return DosResult::Done();
}

DosResult FileBatch::Finish() {
  if (files_.empty()) return DosResult::Fail(kDosAccessDenied, "close", "");
  return files_.back().file->Finish(files_.back().on_disk);
}

DosResult FileBatch::Commit(std::string* failed) {
  if (files_.empty()) return DosResult::Done();
  // Every finished file's data is on the disk before any of them replaces its
  // target. A file begun but not finished (its writing failed) is dropped.
  std::vector<PendingFile*> finished;
  std::vector<DosFile*> handles;     // of the finished files on a disk
  std::vector<size_t> handle_files;  // the index in finished of each
  for (const Member& member : files_) {
    if (!member.file->finished()) continue;
    if (member.on_disk) {
      handles.push_back(&member.file->file());
      handle_files.push_back(finished.size());
    }
    finished.push_back(member.file.get());
  }
  std::string failing;
  size_t failed_handle = 0;
  DosResult synced = sync_.SyncTogether(handles, &failed_handle);
  const size_t flushed = synced.ok() ? finished.size() : handle_files[failed_handle];
  if (!synced.ok()) failing = finished[flushed]->target();
  // The files flushed ahead of a failed one still go in place.
  DosResult renamed;
  // Each is renamed while still open: its run holds it until it has its name.
  for (size_t i = 0; renamed.ok() && i < flushed; ++i) {
    renamed = finished[i]->RenameOverTarget();
    if (DosResult closed = finished[i]->file().Close(); renamed.ok()) renamed = closed;
    if (!renamed.ok()) failing = finished[i]->target();
  }
  // One flush of each directory a file was renamed in (a link's target may
  // lie in another).
  std::set<std::string> dirs;
  for (size_t i = 0; i < flushed; ++i) {
    std::string dir = SplitPath(finished[i]->target()).first;
    if (OnDisk(dir)) dirs.insert(std::move(dir));
  }
  for (const std::string& dir : dirs) {
    if (int sync_error = SyncDirectoryOf(dir); sync_error != kDosOk && synced.ok()) {
      failing = finished[flushed - 1]->target();
      synced = DosResult::Fail(sync_error, "close", failing);
    }
  }
  files_.clear();  // abandons any that were not renamed
  if (failed != nullptr && !failing.empty()) *failed = failing;
  return (renamed.ok() ? synced : renamed).At("close", failing);
}

}  // namespace px
