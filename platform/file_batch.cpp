#include "platform/file_batch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/dos_path.h"
#include "platform/temp_files.h"

namespace px {

using namespace dos_path;

FileBatch::FileBatch() : pid_(::getpid()) {}

FileBatch::~FileBatch() = default;

std::string FileBatch::Resolve(std::string_view target) {
  auto [dir, base] = SplitPath(target);
  auto [listing, fresh] = listings_.try_emplace(dir);
  if (fresh) {
    if (DIR* d = opendir(dir.empty() ? "." : dir.c_str())) {
      while (dirent* entry = readdir(d)) {
        std::string name(entry->d_name);
        std::string key = name;
        for (char& c : key) c = Upper(c);
        auto [at, added] = listing->second.try_emplace(key, name);
        if (!added && name < at->second) at->second = name;
      }
      closedir(d);
    }
  }
  std::string key = base;
  for (char& c : key) c = Upper(c);
  auto [at, added] = listing->second.try_emplace(key, base);
  // An exact match wins over one of another case.
  if (!added && at->second != base && Exists(dir + base)) return dir + base;
  return dir + at->second;
}

int FileBatch::Begin(std::string_view target, PendingFile** file) {
  auto pending = std::make_unique<PendingFile>();
  std::string resolved = Resolve(target);
  // Each file of the batch has a temporary name of its own, even when two
  // files of the batch have one target.
  std::string temp =
      TempFileName(SplitPath(resolved).second, pid_, static_cast<long>(files_.size()));
  if (int error = pending->BeginResolved(std::move(resolved), temp); error != kDosOk) return error;
  files_.push_back(std::move(pending));
  *file = files_.back().get();
  return kDosOk;
}

int FileBatch::Finish() { return files_.empty() ? kDosAccessDenied : files_.back()->Finish(); }

int FileBatch::Commit(std::string* failed) {
  if (files_.empty()) return kDosOk;
  // One flush of each file system involved writes every finished file's data
  // before any of them replaces its target.
  int error = kDosOk;
  for (const auto& [dir, names] : listings_) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) error = kDosShortWrite;
    if (fd >= 0) ::close(fd);
  }
  if (error != kDosOk && failed != nullptr) *failed = files_.front()->target();
  for (size_t i = 0; error == kDosOk && i < files_.size(); ++i) {
    // A file still open was never finished (its writing failed): it is dropped.
    if (!files_[i]->file().is_open()) error = files_[i]->RenameOverTarget();
    if (error != kDosOk && failed != nullptr) *failed = files_[i]->target();
  }
  for (const auto& [dir, names] : listings_) {
    if (int sync_error = SyncDirectoryOf(dir); sync_error != kDosOk && error == kDosOk) {
      error = sync_error;
      if (failed != nullptr) *failed = files_.back()->target();
    }
  }
  files_.clear();  // abandons any that were not renamed
  return error;
}

}  // namespace px
