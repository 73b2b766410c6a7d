#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_result.h"

// A DOS file handle: opened by name with DOS case rules, exact-count reads
// and writes. Every operation returns its DosResult, a failure placed "OP
// NAME" with NAME as the open was given it and OP the word the run-time error
// report uses: open, create, read, write, seek, size, flush or close.
namespace px {

// Resolves a name as DOS would, each path component on its own: an existing
// entry whose name matches without regard to case is the one (an exact match
// wins); past a component that matches nothing, the rest as given.
std::string ResolveName(std::string_view name);

class DosFile {
 public:
  DosFile() = default;
  ~DosFile();
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  // Create or truncate (DOS 3Ch), opened for reading and writing ("create").
  DosResult Create(std::string_view name);
  // Open an existing file for reading and writing (DOS 3Dh, mode 2): a
  // read-only file or a directory gives kDosAccessDenied ("open").
  DosResult OpenReadWrite(std::string_view name);
  // Open an existing file for reading only ("open").
  DosResult OpenRead(std::string_view name);
  // Create exactly this path, without resolving its case, for a temporary
  // file, held for this run while it is open (run_lock.h): an existing file
  // of that name is removed first unless a live run holds it. shown, when
  // given, is the name in the failure places instead of path ("create");
  // mode is the permission bits asked for (the umask takes its share).
  DosResult CreateExact(const std::string& path, std::string_view shown = {}, unsigned mode = 0666);

  // Exactly data.size() bytes, or kDosShortRead / kDosShortWrite.
  DosResult ReadExact(std::span<uint8_t> data);
  DosResult WriteExact(std::span<const uint8_t> data);
  // Reads up to data.size() bytes; *count receives how many came.
  DosResult Read(std::span<uint8_t> data, size_t* count);
  // As Read and WriteExact, at offset, leaving the file's position as it was.
  DosResult ReadAt(std::span<uint8_t> data, uint64_t offset, size_t* count);
  DosResult WriteExactAt(std::span<const uint8_t> data, uint64_t offset);

  DosResult Seek(uint64_t offset);
  DosResult Size(uint64_t* size) const;
  // The current position; a failure is placed as a seek's.
  DosResult Position(uint64_t* offset) const;
  // Appends count bytes of source, from its offset on, at this file's
  // position: copied inside the kernel (copy_file_range) where the file
  // system allows it, else read and written. A failed or short read of
  // source is placed "read SOURCE" and sets *read_failed; a failed write is
  // this file's "write".
  DosResult CopyFrom(const DosFile& source, uint64_t offset, uint64_t count, bool* read_failed);
  // Cuts the file at the current position; a failure is placed as a write's.
  DosResult Truncate();
  // Flushes the file's data to the disk ("flush").
  DosResult Sync();
  // Gives the file the owner, group and permission bits of the file it is to
  // replace, as far as the process may: set-id bits only with the owner kept.
  void KeepAccessOf(unsigned owner, unsigned group, unsigned mode);
  // Starts writing the file's data to the disk without waiting for it, so a
  // later flush of many files finds most of the work done.
  void StartWriteback();
  DosResult Close();

  // True when path names this open file (through any link to it).
  bool SameFileAs(const std::string& path) const;

  bool is_open() const { return fd_ >= 0; }
  // False for a device opened by name (a FIFO or directory is never opened).
  bool regular() const { return regular_; }
  // The file's size when it was opened by name (0 for a file this object
  // created), without asking the host again.
  uint64_t opened_size() const { return opened_size_; }
  // The host handle, for the platform's own flushes of many files at once.
  int handle() const { return fd_; }
  // The name in the failure places: as the last open or create was given it.
  const std::string& name() const { return name_; }

 private:
  // The failure of operation on this file, or Done for kDosOk.
  DosResult Placed(int error, std::string_view operation) const;
  int Open(const std::string& path, int flags);
  DosResult OpenExisting(std::string_view name, int flags);
  int fd_ = -1;
  bool regular_ = true;
  uint64_t opened_size_ = 0;
  uint64_t device_ = 0, inode_ = 0;  // as the open by name found them (0: not looked at)
  std::string name_;
};

}  // namespace px
