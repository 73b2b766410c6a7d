#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "platform/dos/dos_file.h"

namespace px {

// Flushes the data of many files to the disk at once: the flushes are all
// submitted together (through an io_uring where the kernel offers one, else
// one after another), so the file system can write them out in one journal
// commit instead of one each. The ring and the kernel's workers behind it
// are kept from one call to the next.
class FileSync {
 public:
  FileSync();
  ~FileSync();
  FileSync(const FileSync&) = delete;
  FileSync& operator=(const FileSync&) = delete;

  // Done, or the failure of the first file in order whose flush failed,
  // placed "flush NAME" as DosFile::Sync places it, with its index in *failed.
  DosResult SyncTogether(std::span<DosFile* const> files, size_t* failed);

 private:
  struct Ring;
  std::unique_ptr<Ring> ring_;
  bool ring_refused_ = false;
};

}  // namespace px
