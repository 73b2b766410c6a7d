#include "platform/dos/file_sync.h"

#ifndef __EMSCRIPTEN__
#include <liburing.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/dos/host_files.h"

namespace px {
namespace {

constexpr int kNotDone = 1;  // no flush gives a positive result
#ifndef __EMSCRIPTEN__
constexpr unsigned kRingEntries = 256;
#endif

int PlainFlush(const DosFile& file) { return Host().Fdatasync(file.handle()) == 0 ? 0 : -errno; }

#ifndef __EMSCRIPTEN__
// A ring's answer that says the kernel did not make the flush, rather than
// that it failed: the request was cancelled (io-wq could start no worker
// thread for it, under the process limit or short of memory) or could not be
// started. Such a file is flushed the plain way.
bool RingDidNotFlush(int result) {
  return result == -ECANCELED || result == -EAGAIN || result == -EINTR;
}

// The files' flushes through the ring, a ring's worth at a time; each result
// the kernel gave for a flush it made stands in results. Every request
// submitted is reaped before the next are, so no answer of an earlier call is
// taken for one of a later; false when the ring failed and must not be used
// again.
bool FlushOnRing(io_uring* ring, std::span<DosFile* const> files, std::vector<int>& results) {
  for (size_t start = 0; start < files.size(); start += kRingEntries) {
    size_t end = std::min<size_t>(files.size(), start + kRingEntries);
    for (size_t i = start; i < end; ++i) {
      io_uring_sqe* sqe = io_uring_get_sqe(ring);
      if (sqe == nullptr) return false;
      io_uring_prep_fsync(sqe, files[i]->handle(), IORING_FSYNC_DATASYNC);
      io_uring_sqe_set_data64(sqe, i);
    }
    const int submitted = io_uring_submit(ring);
    if (submitted != static_cast<int>(end - start)) return false;
    // One wait for the whole round (a wait cut short leaves the rest to the
    // waits below), so the run wakes once, not at every flush.
    io_uring_cqe* first = nullptr;
    io_uring_wait_cqe_nr(ring, &first, static_cast<unsigned>(submitted));
    for (int done = 0; done < submitted; ++done) {
      io_uring_cqe* cqe = nullptr;
      int waited = 0;
      do {
        waited = io_uring_wait_cqe(ring, &cqe);  // a signal only interrupts the wait
      } while (waited == -EINTR);
      if (waited != 0) return false;
      const uint64_t index = io_uring_cqe_get_data64(cqe);
      if (index < results.size() && !RingDidNotFlush(cqe->res)) results[index] = cqe->res;
      io_uring_cqe_seen(ring, cqe);
    }
  }
  return true;
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The browser has no io_uring: every flush is made the plain way.
struct FileSync::Ring {};
FileSync::FileSync() = default;
FileSync::~FileSync() = default;
#else
struct FileSync::Ring {
  io_uring ring;
};

FileSync::FileSync() = default;

FileSync::~FileSync() {
  if (ring_) io_uring_queue_exit(&ring_->ring);
}
#endif

DosResult FileSync::SyncTogether(std::span<DosFile* const> files, size_t* failed) {
  std::vector<int> results(files.size(), kNotDone);
#ifdef __EMSCRIPTEN__
  ring_refused_ = true;
#else
  if (files.size() > 1 && !ring_ && !ring_refused_ && !HostFilesReplaced()) {
    // The kernel may offer no ring: too old, or refused to this process.
    auto ring = std::make_unique<Ring>();
    if (io_uring_queue_init(kRingEntries, &ring->ring, 0) == 0) {
      ring_ = std::move(ring);
    } else {
      ring_refused_ = true;
    }
  }
  if (files.size() > 1 && ring_ && !HostFilesReplaced() &&
      !FlushOnRing(&ring_->ring, files, results)) {
    // Requests may be left in it: a later call would meet their answers.
    io_uring_queue_exit(&ring_->ring);
    ring_.reset();
    ring_refused_ = true;
  }
#endif
  for (size_t i = 0; i < files.size(); ++i) {
    // A flush the ring could not take or finish is made the plain way.
    if (results[i] == kNotDone) results[i] = PlainFlush(*files[i]);
    // As DosFile::Sync: a file system that cannot flush (EINVAL) has nothing to flush.
    if (results[i] != 0 && results[i] != -EINVAL) {
      *failed = i;
      return DosResult::Fail(kDosShortWrite, "flush", files[i]->name());
    }
  }
  return DosResult::Done();
}

}  // namespace px
