#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/dos_files.h"
#include "platform/dos_path.h"

namespace px {

using namespace dos_path;

int ReplaceFile(std::string_view name, std::span<const uint8_t> data) {
  PendingFile pending;
  if (int error = pending.Begin(name); error != kDosOk) return error;
  if (int error = pending.file().WriteExact(data); error != kDosOk) return error;
  return pending.Commit();
}

PendingFile::~PendingFile() { Abandon(); }

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    file_ = std::move(other.file_);
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    other.temp_.clear();
  }
  return *this;
}

int PendingFile::Begin(std::string_view target, std::string_view temp_name) {
  return BeginResolved(ResolveName(target), temp_name);
}

int PendingFile::BeginResolved(std::string target, std::string_view temp_name) {
  Abandon();
  target_ = std::move(target);
  auto [dir, base] = SplitPath(target_);
  if (base.empty()) return kDosPathNotFound;
  struct stat st;
  if (stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return kDosAccessDenied;
    // DOS cannot create over a read-only file.
    if (ReadOnly(st)) return kDosAccessDenied;
  }
  if (!temp_name.empty()) {
    temp_ = dir + std::string(temp_name);
  } else {
    temp_ = dir + "." + base + "." + std::to_string(getpid()) + ".tmp";
  }
  if (int error = file_.CreateExact(temp_); error != kDosOk) {
    temp_.clear();
    return error;
  }
  return kDosOk;
}

int PendingFile::Finish() {
  if (temp_.empty()) return kDosAccessDenied;
  return file_.Close();
}

int PendingFile::RenameOverTarget() {
  if (temp_.empty()) return kDosAccessDenied;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return LastError();
  temp_.clear();
  return kDosOk;
}

namespace {

// Makes renames in a directory ("" for the current one) durable.
void SyncDirectoryOf(const std::string& dir) {
  int dir_fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

}  // namespace

int PendingFile::Commit() {
  if (temp_.empty()) return kDosAccessDenied;
  int error = file_.Sync();
  if (int close_error = file_.Close(); error == kDosOk) error = close_error;
  if (error == kDosOk) error = RenameOverTarget();
  if (error != kDosOk) {
    Abandon();
    return error;
  }
  SyncDirectoryOf(SplitPath(target_).first);
  return kDosOk;
}

void PendingFile::Abandon() {
  file_.Close();
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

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
  std::string temp(".");
  temp += SplitPath(resolved).second;
  temp += '.';
  temp += std::to_string(pid_);
  temp += '-';
  temp += std::to_string(files_.size());
  temp += ".tmp";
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
  for (const auto& [dir, names] : listings_) SyncDirectoryOf(dir);
  files_.clear();  // abandons any that were not renamed
  return error;
}

}  // namespace px
