#include "platform/dos/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/dos/host_files.h"
#include "platform/dos/link_rule.h"
#include "platform/dos/private/dos_path.h"
#include "platform/dos/run_lock.h"

namespace px {

using namespace dos_path;

namespace {

// The entry of dir ("" for the current directory) whose name matches base
// without regard to case (the first in byte order when several do), or "".
std::string FindCaseVariant(const std::string& dir, std::string_view base) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string best;
  while (dirent* entry = readdir(d)) {
    std::string_view candidate(entry->d_name);
    if (SameIgnoringCase(candidate, base) && (best.empty() || candidate < best)) {
      best = std::string(candidate);
    }
  }
  closedir(d);
  return best;
}

}  // namespace

std::string ResolveName(std::string_view name) {
  std::string path(name);
  if (path.empty() || Exists(path)) return path;
  // Component by component: an entry of the exact name wins, then one that
  // matches without regard to case; past a component that matches nothing
  // the rest is taken as given.
  std::string resolved;
  size_t start = 0;
  if (path[0] == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    const bool last = slash == std::string::npos;
    std::string_view part = std::string_view(path).substr(start, last ? slash : slash - start);
    std::string candidate = resolved + std::string(part);
    if (part.empty() || part == "." || part == ".." || Exists(candidate)) {
      resolved = std::move(candidate);
    } else if (std::string variant = FindCaseVariant(resolved, part); !variant.empty()) {
      resolved += variant;
    } else {
      return resolved + path.substr(start);
    }
    if (last) break;
    resolved += '/';
    start = slash + 1;
  }
  return resolved;
}

DosFile::~DosFile() {
  if (fd_ >= 0) Host().Close(fd_);
}

DosFile::DosFile(DosFile&& other) noexcept
    : fd_(other.fd_),
      regular_(other.regular_),
      opened_size_(other.opened_size_),
      device_(other.device_),
      inode_(other.inode_),
      name_(std::move(other.name_)) {
  other.fd_ = -1;
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) Host().Close(fd_);
    fd_ = other.fd_;
    regular_ = other.regular_;
    opened_size_ = other.opened_size_;
    device_ = other.device_;
    inode_ = other.inode_;
    name_ = std::move(other.name_);
    other.fd_ = -1;
  }
  return *this;
}

DosResult DosFile::Placed(int error, std::string_view operation) const {
  return DosResult::From(error, operation, name_);
}

namespace {

// Opens path for writing, reached through the links the link rule follows
// and only through them: a name that is no link is opened at once, with no
// look at its folder; a link is judged first. -1 with *error when no file
// was opened.
int OpenForWriting(const std::string& path, int flags, int* error) {
  // Non-blocking, so that the open of a FIFO returns at once to be refused.
  flags |= O_CLOEXEC | O_NONBLOCK;
  if ((flags & O_TRUNC) == 0) {
    const int fd = Host().Open(path.c_str(), flags | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != ELOOP) {
      if (fd < 0) *error = OpenError(path);
      return fd;
    }
  }
  std::string target;
  if (DosResult followed = WriteTarget(path, &target); !followed.ok()) {
    *error = followed.error();
    return -1;
  }
  struct stat before;
  if ((flags & O_TRUNC) != 0 && stat(target.c_str(), &before) == 0 &&
      (S_ISDIR(before.st_mode) || ReadOnly(before))) {
    *error = kDosAccessDenied;  // checked before O_TRUNC can touch the file
    return -1;
  }
  const int fd = Host().Open(target.c_str(), target != path ? flags | O_NOFOLLOW : flags, 0666);
  if (fd < 0) *error = OpenError(path);
  return fd;
}

}  // namespace

int DosFile::Open(const std::string& path, int flags) {
  // A handle opened again drops its old file; that file's close error has no one to go to.
  if (fd_ >= 0) Close().Ignore();
  if (path.empty()) return kDosFileNotFound;
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  int error = kDosOk;
  const int fd = writing ? OpenForWriting(path, flags, &error)
                         : Host().Open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return writing ? error : OpenError(path);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ||
      (writing && ReadOnly(st))) {
    Host().Close(fd);
    // A directory or FIFO is not a file; a read-only file is not for writing.
    return kDosAccessDenied;
  }
  regular_ = S_ISREG(st.st_mode);
  opened_size_ = static_cast<uint64_t>(st.st_size);
  device_ = st.st_dev;
  inode_ = st.st_ino;
  // O_NONBLOCK changes nothing for a regular file; a device loses it.
  if (!regular_) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  return kDosOk;
}

DosResult DosFile::Create(std::string_view name) {
  const int error = Open(ResolveName(name), O_RDWR | O_CREAT | O_TRUNC);
  name_ = name;
  return Placed(error, "create");
}
DosResult DosFile::CreateExact(const std::string& path, std::string_view shown, unsigned mode) {
  if (fd_ >= 0) Close().Ignore();  // as in Open
  name_ = shown.empty() ? path : std::string(shown);
  // A file of our own making, next to nothing else: created new and held for
  // this run, and a stale one of the same name (left by a killed run, held by
  // none) replaced.
  const int fd = CreateHeldFile(path, O_RDWR | O_CLOEXEC, mode);
  if (fd < 0) return Placed(OpenError(path), "create");
  fd_ = fd;
  opened_size_ = 0;
  device_ = inode_ = 0;
  return DosResult::Done();
}
DosResult DosFile::OpenExisting(std::string_view name, int flags) {
  // The name as given first: an exact match wins, so only a name that is not
  // there costs a look through the directories for one of another case.
  std::string path(name);
  int error = Open(path, flags);
  if (error == kDosFileNotFound || error == kDosPathNotFound) {
    if (std::string resolved = ResolveName(name); resolved != path) error = Open(resolved, flags);
  }
  name_ = name;
  return Placed(error, "open");
}
DosResult DosFile::OpenReadWrite(std::string_view name) { return OpenExisting(name, O_RDWR); }
DosResult DosFile::OpenRead(std::string_view name) { return OpenExisting(name, O_RDONLY); }

namespace {

// Up to data.size() bytes, each piece from read_some(done) (the bytes read
// so far); *count receives how many came. The DOS error, or kDosOk.
template <typename ReadSome>
int ReadPieces(std::span<uint8_t> data, size_t* count, ReadSome read_some) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = read_some(done);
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

// Exactly data.size() bytes, each piece through write_some(done).
template <typename WriteSome>
int WritePieces(std::span<const uint8_t> data, WriteSome write_some) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write_some(done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? kDosAccessDenied : kDosShortWrite;
    }
    if (n == 0) return kDosShortWrite;
    done += static_cast<size_t>(n);
  }
  return kDosOk;
}

}  // namespace

DosResult DosFile::Read(std::span<uint8_t> data, size_t* count) {
  return Placed(ReadPieces(data, count,
                           [&](size_t done) {
                             return Host().Read(fd_, data.data() + done, data.size() - done);
                           }),
                "read");
}

DosResult DosFile::ReadAt(std::span<uint8_t> data, uint64_t offset, size_t* count) {
  return Placed(ReadPieces(data, count,
                           [&](size_t done) {
                             return Host().Pread(fd_, data.data() + done, data.size() - done,
                                                 static_cast<off_t>(offset + done));
                           }),
                "read");
}

DosResult DosFile::ReadExact(std::span<uint8_t> data) {
  size_t count = 0;
  if (DosResult read = Read(data, &count); !read.ok()) return read;
  return Placed(count == data.size() ? kDosOk : kDosShortRead, "read");
}

DosResult DosFile::WriteExact(std::span<const uint8_t> data) {
  return Placed(WritePieces(data,
                            [&](size_t done) {
                              return Host().Write(fd_, data.data() + done, data.size() - done);
                            }),
                "write");
}

DosResult DosFile::WriteExactAt(std::span<const uint8_t> data, uint64_t offset) {
  return Placed(WritePieces(data,
                            [&](size_t done) {
                              return Host().Pwrite(fd_, data.data() + done, data.size() - done,
                                                   static_cast<off_t>(offset + done));
                            }),
                "write");
}

DosResult DosFile::Seek(uint64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return Placed(LastError(), "seek");
  return DosResult::Done();
}

DosResult DosFile::Size(uint64_t* size) const {
  struct stat st;
  if (fstat(fd_, &st) != 0) return Placed(LastError(), "size");
  *size = static_cast<uint64_t>(st.st_size);
  return DosResult::Done();
}

DosResult DosFile::Position(uint64_t* offset) const {
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return Placed(LastError(), "seek");
  *offset = static_cast<uint64_t>(at);
  return DosResult::Done();
}

namespace {

// copy_file_range refusing this pair of files, rather than failing to copy.
bool CopyRefused(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

}  // namespace

DosResult DosFile::CopyFrom(const DosFile& source, uint64_t offset, uint64_t count,
                            bool* read_failed) {
  *read_failed = false;
  const auto source_failed = [&] {
    *read_failed = true;
    return source.Placed(kDosShortRead, "read");
  };
  auto from = static_cast<off_t>(offset);
  while (count > 0) {
    ssize_t n = Host().CopyFileRange(source.fd_, &from, fd_, nullptr, count, 0);
    if (n > 0) {
      count -= static_cast<uint64_t>(n);
      continue;
    }
    if (n == 0) return source_failed();
    if (errno == EINTR) continue;
    if (!CopyRefused(errno)) {
      return Placed(errno == EBADF ? kDosAccessDenied : kDosShortWrite, "write");
    }
    // The plain way for the rest.
    std::vector<uint8_t> buffer(std::min<uint64_t>(count, 64 * 1024));
    while (count > 0) {
      size_t want = static_cast<size_t>(std::min<uint64_t>(count, buffer.size()));
      ssize_t got = Host().Pread(source.fd_, buffer.data(), want, from);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return source_failed();
      auto piece = std::span<const uint8_t>(buffer).first(static_cast<size_t>(got));
      if (DosResult written = WriteExact(piece); !written.ok()) return written;
      from += got;
      count -= static_cast<uint64_t>(got);
    }
  }
  return DosResult::Done();
}

DosResult DosFile::Truncate() {
  uint64_t at = 0;
  if (DosResult found = Position(&at); !found.ok()) return found.At("write", name_);
  if (Host().Ftruncate(fd_, static_cast<off_t>(at)) != 0) return Placed(LastError(), "write");
  return DosResult::Done();
}

DosResult DosFile::Sync() {
  // The data and the size, which a file renamed into place must bring (as
  // FileSync's flushes of a batch); its owner and mode, set before its first
  // byte, go out in the inode its new size makes the flush write.
  if (Host().Fdatasync(fd_) != 0 && errno != EINVAL) return Placed(kDosShortWrite, "flush");
  return DosResult::Done();
}

void DosFile::KeepAccessOf(unsigned owner, unsigned group, unsigned mode) {
  struct stat st;
  if (fstat(fd_, &st) != 0) return;
  const bool owned = st.st_uid == owner && st.st_gid == group;
  const bool kept = owned || Host().Fchown(fd_, owner, group) == 0;
  if (!kept) Host().Fchown(fd_, static_cast<uid_t>(-1), group);  // the group alone, when ours
  const auto wanted = static_cast<mode_t>(mode & (kept ? 07777u : 0777u));
  // A chown may clear the set-id bits: only a file no chown touched is known
  // to have the mode it shows.
  if (!owned || (st.st_mode & 07777u) != wanted) Host().Fchmod(fd_, wanted);
}

bool DosFile::SameFileAs(const std::string& path) const {
  struct stat other;
  if (fd_ < 0 || ::stat(path.c_str(), &other) != 0) return false;
  // The file as its open found it, where the open looked.
  struct stat mine {};
  mine.st_dev = static_cast<dev_t>(device_);
  mine.st_ino = static_cast<ino_t>(inode_);
  if (inode_ == 0 && ::fstat(fd_, &mine) != 0) return false;
  return mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

void DosFile::StartWriteback() {
  // Only a head start: a file system without it leaves the work to the flush.
#ifndef __EMSCRIPTEN__  // none in the browser
  if (fd_ >= 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

DosResult DosFile::Close() {
  if (fd_ < 0) return DosResult::Done();
  int result = Host().Close(fd_);
  fd_ = -1;
  if (result != 0 && errno != EINTR)
    return Placed(errno == EIO || errno == ENOSPC ? kDosShortWrite : LastError(), "close");
  return DosResult::Done();
}

}  // namespace px
