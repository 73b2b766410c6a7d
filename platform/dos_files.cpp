/*
 * Gives DOS file semantics on a POSIX host: names are matched without regard to case, failures
 * come back as DOS error codes, and a file without any write bit refuses writing even to root.
 * DosFile owns one descriptor and carries the reads and writes. PendingFile writes a temporary
 * file beside its target and renames it over the target on Commit, so until then the old file
 * stays whole; ReplaceFile is that sequence in one call. FileBatch does the same for many files,
 * with Begin, writing and Finish for each in turn and then a single Commit.
 */
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace px {
namespace {

int LastError() { return DosErrorFromErrno(errno); }

// The DOS read-only attribute: no write permission bit at all. Root may write
// anything, but a read-only file stays read-only; for other users the host
// refuses the open itself.
bool ReadOnly(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// Splits "dir/name" into the directory part (with its slash, or empty) and the name.
std::pair<std::string, std::string> SplitPath(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {std::string(), std::string(path)};
  return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// ENOENT for a name whose directory does not exist is "path not found".
int NotFoundError(const std::string& path) {
  auto [dir, base] = SplitPath(path);
  if (!dir.empty()) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  }
  return kDosFileNotFound;
}

int OpenError(const std::string& path) {
  int error = errno;
  if (error == ENOENT) return NotFoundError(path);
  return DosErrorFromErrno(error);
}

}  // namespace

// An exact name wins; otherwise the directory is searched without regard to case, and of several
// matches the lowest in byte order is taken, so the answer does not depend on readdir's order.
// With TARGET.ICN and Target.ICN on disk, target.icn gives TARGET.ICN, as 'A' sorts before 'a'.
// Only the last component is searched, and a name without a match comes back as given, ready to be
// created.
std::string ResolveName(std::string_view name) {
  std::string path(name);
  if (path.empty() || Exists(path)) return path;
  auto [dir, base] = SplitPath(path);
  if (base.empty()) return path;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return path;
  std::string best;
  while (dirent* entry = readdir(d)) {
    std::string_view candidate(entry->d_name);
    if (SameIgnoringCase(candidate, base) && (best.empty() || candidate < best)) {
      best = std::string(candidate);
    }
  }
  closedir(d);
  return best.empty() ? path : dir + best;
}

DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
}

DosFile::DosFile(DosFile&& other) noexcept : fd_(other.fd_), name_(std::move(other.name_)) {
  other.fd_ = -1;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    name_ = std::move(other.name_);
    other.fd_ = -1;
  }
  return *this;
}

// A file already open is closed first, and the new descriptor is stored only after the last check,
// so a failed open leaves the object closed.
int DosFile::Open(std::string path, int flags) {
  if (fd_ >= 0) Close();
  if (path.empty()) return kDosFileNotFound;
  struct stat before;
  if ((flags & O_TRUNC) != 0 && stat(path.c_str(), &before) == 0 &&
      (S_ISDIR(before.st_mode) || ReadOnly(before))) {
    return kDosAccessDenied;  // checked before O_TRUNC can touch the file
  }
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return OpenError(path);
  struct stat st;
  // Tested on the descriptor, so it covers opens without O_TRUNC and looks at the file really
  // opened. Root gets past the host's own check on a read-only file and is stopped here.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) ||
      ((flags & O_ACCMODE) != O_RDONLY && ReadOnly(st))) {
    ::close(fd);
    return kDosAccessDenied;  // a directory is not a file; a read-only file is not for writing
  }
  fd_ = fd;
  name_ = path;
  return kDosOk;
}

int DosFile::Create(std::string_view name) {
  return Open(ResolveName(name), O_RDWR | O_CREAT | O_TRUNC);
}
int DosFile::CreateExact(const std::string& path) { return Open(path, O_RDWR | O_CREAT | O_TRUNC); }
int DosFile::OpenReadWrite(std::string_view name) { return Open(ResolveName(name), O_RDWR); }
int DosFile::OpenRead(std::string_view name) { return Open(ResolveName(name), O_RDONLY); }

// Loops until data is full or the file ends, since one read may return less than asked. The end of
// the file is no error: asking for 10 bytes with 4 left gives kDosOk and a count of 4, which
// ReadExact turns into kDosShortRead. After a failure count still tells how many bytes arrived.
int DosFile::Read(std::span<uint8_t> data, size_t* count) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::read(fd_, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *count = done;
      return errno == EBADF ? kDosAccessDenied : kDosShortRead;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  *count = done;
  return kDosOk;
}

int DosFile::ReadExact(std::span<uint8_t> data) {
  size_t count = 0;
  int error = Read(data, &count);
  if (error != kDosOk) return error;
  return count == data.size() ? kDosOk : kDosShortRead;
}

int DosFile::WriteExact(std::span<const uint8_t> data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? kDosAccessDenied : kDosShortWrite;
    }
    if (n == 0) return kDosShortWrite;
    done += static_cast<size_t>(n);
  }
  return kDosOk;
}

int DosFile::Seek(uint64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return LastError();
  return kDosOk;
}

int DosFile::Size(uint64_t* size) const {
  struct stat st;
  if (fstat(fd_, &st) != 0) return LastError();
  *size = static_cast<uint64_t>(st.st_size);
  return kDosOk;
}

int DosFile::Position(uint64_t* offset) const {
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return LastError();
  *offset = static_cast<uint64_t>(at);
  return kDosOk;
}

// The file is cut at the current position, as set by Seek or left by the last transfer: at offset
// 10 of a 100-byte file, 10 bytes remain.
int DosFile::Truncate() {
  uint64_t at = 0;
  if (int error = Position(&at); error != kDosOk) return error;
  if (::ftruncate(fd_, static_cast<off_t>(at)) != 0) return LastError();
  return kDosOk;
}

int DosFile::Sync() {
  if (::fsync(fd_) != 0) return errno == EINVAL ? kDosOk : kDosShortWrite;
  return kDosOk;
}

int DosFile::Close() {
  if (fd_ < 0) return kDosOk;
  int result = ::close(fd_);
  // Cleared whatever close returned, so that no later call closes the same number again; it may
  // soon belong to another file.
  fd_ = -1;
  if (result != 0 && errno != EINTR) return errno == EIO || errno == ENOSPC ? kDosShortWrite : LastError();
  return kDosOk;
}

int EraseFile(std::string_view name) {
  std::string path = ResolveName(name);
  if (::unlink(path.c_str()) != 0) return OpenError(path);
  return kDosOk;
}

int RenameFile(std::string_view from, std::string_view to) {
  std::string source = ResolveName(from);
  std::string target = ResolveName(to);
  if (::rename(source.c_str(), target.c_str()) != 0) return OpenError(source);
  return kDosOk;
}

int ReadWholeFile(std::string_view name, std::vector<uint8_t>* data) {
  DosFile file;
  if (int error = file.OpenReadWrite(name); error != kDosOk) return error;
  uint64_t size = 0;
  if (int error = file.Size(&size); error != kDosOk) return error;
  data->resize(size);
  if (int error = file.ReadExact(*data); error != kDosOk) return error;
  return file.Close();
}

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
    // A moved-from string need not be empty, and a name left here would make other's destructor
    // unlink the file taken over.
    other.temp_.clear();
  }
  return *this;
}

int PendingFile::Begin(std::string_view target, std::string_view temp_name) {
  return BeginResolved(ResolveName(target), temp_name);
}

// The temporary file goes in the target's own directory, because rename cannot cross file systems:
// for lib/A.LIB and process 12 it is lib/.A.LIB.12.tmp. A directory or read-only target is refused
// up front, since a rename would not look at the target's mode. Once the create succeeds, a
// non-empty temp_ means there is a file that Abandon has to remove.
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

// Closes the file but keeps temp_, so that FileBatch can rename it later.
int PendingFile::Finish() {
  if (temp_.empty()) return kDosAccessDenied;
  return file_.Close();
}

int PendingFile::RenameOverTarget() {
  if (temp_.empty()) return kDosAccessDenied;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return LastError();
  // The file now bears the target's name; with temp_ empty, Abandon leaves it alone.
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

// The data is flushed before the rename and the directory after it; renamed first, a crash could
// leave the target's name on a file whose bytes never reached the disk. The file is closed even
// when the flush failed, and the first error is the one returned.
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

// Works as ResolveName does, but reads each directory once per batch and keeps it in listings_
// under upper-case keys. Commit also uses those entries as its list of directories to flush.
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
  // A name not on disk is entered too, so a later target that differs in case alone gets the same
  // spelling: New.ICN followed by NEW.ICN both give New.ICN.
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
  temp += std::to_string(getpid());
  temp += '-';
  temp += std::to_string(files_.size());
  temp += ".tmp";
  if (int error = pending->BeginResolved(std::move(resolved), temp); error != kDosOk) return error;
  // The batch owns the file through a pointer, so the address handed out stays good as files_
  // grows, until Commit clears it.
  files_.push_back(std::move(pending));
  *file = files_.back().get();
  return kDosOk;
}

// Closes the newest file alone, so it has to be called before the next Begin; Commit drops a file
// that is still open.
int FileBatch::Finish() { return files_.empty() ? kDosAccessDenied : files_.back()->Finish(); }

int FileBatch::Commit() {
  // One flush of each file system involved writes every finished file's data
  // before any of them replaces its target.
  int error = kDosOk;
  for (const auto& [dir, names] : listings_) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) error = kDosShortWrite;
    if (fd >= 0) ::close(fd);
  }
  // A failed rename stops the loop; targets replaced before it keep their new contents.
  for (size_t i = 0; error == kDosOk && i < files_.size(); ++i) {
    // A file still open was never finished (its writing failed): it is dropped.
    if (!files_[i]->file().is_open()) error = files_[i]->RenameOverTarget();
  }
  // Done after a failure as well, as some renames may already have happened.
  for (const auto& [dir, names] : listings_) SyncDirectoryOf(dir);
  files_.clear();  // abandons any that were not renamed
  return error;
}

namespace {

// Splits a bare name into the FCB's name and extension fields at its last
// dot; "." and ".." are names without an extension.
std::pair<std::string_view, std::string_view> Fields(std::string_view name) {
  if (name == "." || name == "..") return {name, {}};
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// One field of the FCB comparison: '*' matches the rest of the field, '?'
// any character or the blank padding, anything else itself without regard
// to case; the name's field is blank-padded to the pattern's length.
bool FieldMatch(std::string_view pattern, std::string_view name) {
  size_t i = 0;
  for (; i < pattern.size(); ++i) {
    char p = pattern[i];
    if (p == '*') return true;
    if (i >= name.size()) {
      if (p != '?' && p != ' ') return false;
      continue;
    }
    if (p != '?' && Upper(p) != Upper(name[i])) return false;
  }
  // Characters left over in the name make it longer than the pattern: A? matches A and AB but not
  // ABC.
  return i >= name.size();
}

}  // namespace

// Name and extension are matched apart, so *.* takes README too, its empty extension matching the
// second star, while * alone takes only names whose extension is empty.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty() || name.empty()) return false;
  auto [pattern_name, pattern_ext] = Fields(pattern);
  auto [name_name, name_ext] = Fields(name);
  return FieldMatch(pattern_name, name_name) && FieldMatch(pattern_ext, name_ext);
}

int FindFiles(std::string_view pattern, uint8_t attribute_mask, std::vector<DirEntry>* entries) {
  entries->clear();
  auto [dir, base] = SplitPath(pattern);
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return kDosPathNotFound;
  const uint8_t selecting = kAttrHidden | kAttrSystem | kAttrDirectory;
  while (dirent* entry = readdir(d)) {
    std::string_view name(entry->d_name);
    if (!WildcardMatch(base, name)) continue;
    std::string path = dir + std::string(name);
    struct stat st;
    // stat follows links: a link to a directory is listed as one, and a link that leads nowhere is
    // left out.
    if (stat(path.c_str(), &st) != 0) continue;
    DirEntry found;
    found.name = std::string(name);
    if (S_ISDIR(st.st_mode)) {
      found.attributes = kAttrDirectory;
    } else {
      found.attributes = S_ISREG(st.st_mode) ? kAttrArchive : kAttrSystem;
      found.size = static_cast<uint64_t>(st.st_size);
    }
    if (name.size() > 1 && name[0] == '.' && name != "..") found.attributes |= kAttrHidden;
    if (!S_ISDIR(st.st_mode) && (ReadOnly(st) || access(path.c_str(), W_OK) != 0)) {
      found.attributes |= kAttrReadOnly;
    }
    // Normal files always; hidden, system and directory entries only when the
    // mask holds all of their bits.
    if ((found.attributes & selecting & ~attribute_mask) != 0) continue;
    entries->push_back(std::move(found));
  }
  closedir(d);
  std::sort(entries->begin(), entries->end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries->empty() ? kDosFileNotFound : kDosOk;
}

}  // namespace px
