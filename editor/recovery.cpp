/*
 * Packs an unsaved icon and its file name into bytes and back, reserves a file name for the
 * running editor with a lock file beside it, and decides when the copy is written or removed. Keep
 * claims a name before the first write, unless it was given one, and then passes bytes to the
 * background writer. The claim has to outlast the writer's last request, so the destructor waits
 * before it lets go.
 */
#include "editor/recovery.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/dos/host_names.h"
#include "platform/dos/host_process.h"

namespace px {
namespace {

// A copy and its claim differ only in the suffix, so each path is built from the other:
// unsaved-12.ICS and unsaved-12.lock.
constexpr std::string_view kPrefix = "unsaved-";
constexpr std::string_view kSuffix = ".ICS";
constexpr std::string_view kClaimSuffix = ".lock";
// The file name prompt takes 8 characters.
constexpr size_t kNameLimit = 8;

}  // namespace

std::vector<uint8_t> EncodeRecoveryCopy(const IconRecord& record, std::string_view file_name) {
  const std::string_view name = file_name.substr(0, kNameLimit);
  const auto ics = EncodeIcs(record);
  std::vector<uint8_t> bytes(ics.begin(), ics.end());
  bytes.push_back(static_cast<uint8_t>(name.size()));
  bytes.insert(bytes.end(), name.begin(), name.end());
  return bytes;
}

std::optional<RecoveredIcon> DecodeRecoveryCopy(std::span<const uint8_t> bytes) {
  if (bytes.size() < kIcsFileSize + 1) return std::nullopt;
  const size_t name_size = bytes[kIcsFileSize];
  // With a length byte of 4 the whole must be 2535 bytes, no more and no less.
  if (name_size > kNameLimit || bytes.size() != kIcsFileSize + 1 + name_size) return std::nullopt;
  std::optional<IconRecord> record = DecodeIcs(bytes.first<kIcsFileSize>());
  if (!record) return std::nullopt;
  RecoveredIcon icon{*record, {}};
  for (uint8_t c : bytes.subspan(kIcsFileSize + 1)) {
    if (c < 32 || c > 126) return std::nullopt;
    icon.file_name.push_back(static_cast<char>(c));
  }
  return icon;
}

std::vector<StateFile> FindRecoveryCopies(const std::string& dir) {
  if (dir.empty()) return {};
  return ListStateFiles(dir, kPrefix, kSuffix);
}

std::string ClaimPathFor(const std::string& copy_path) {
  // copy_path must end in .ICS: its last four characters are cut without a look at them.
  return copy_path.substr(0, copy_path.size() - kSuffix.size()) + std::string(kClaimSuffix);
}

bool RecoveryCopyInUse(const std::string& copy_path) {
  return HeldByLiveRun(ClaimPathFor(copy_path));
}

DosResult ClaimNewRecoveryCopy(const std::string& dir, RunClaim* claim, std::string* path) {
  // What the host said of the call that failed.
  const auto failed = [&dir] {
    // errno is read here, so nothing that may change it can come between the failed call and this
    // one.
    return DosResult::Fail(DosErrorFromErrno(errno), "claim a name in", dir);
  };
  if (!MakeStateDirectory(dir).ok()) return failed();
  // Another PID namespace may have a run of our process id: its claim, held,
  // sends us on to the next name; a copy there is an earlier run's to keep.
  const std::string base = dir + "/" + std::string(kPrefix) + std::to_string(ThisProcessId());
  for (int n = 1; n < 1000; ++n) {
    const std::string stem = n == 1 ? base : base + "-" + std::to_string(n);
    std::string copy = stem + std::string(kSuffix);
    switch (claim->Take(stem + std::string(kClaimSuffix))) {
      case RunClaim::Outcome::kFailed: return failed();
      case RunClaim::Outcome::kTaken: continue;
      case RunClaim::Outcome::kHeld:
        // Looked up only once the claim is held, so another run that also claims first cannot put
        // a copy here in between.
        if (LookUpPath(copy).kind == HostKind::kNothing) {
          *path = std::move(copy);
          return DosResult::Done();
        }
        // The copy found is an earlier run's; while this lock was held, RecoveryCopyInUse would
        // report it as in use.
        claim->Release(false);
        continue;
    }
  }
  errno = EEXIST;
  return failed();
}

void RemoveStaleClaims(const std::string& dir) {
  if (dir.empty()) return;
  for (const StateFile& claim : ListStateFiles(dir, kPrefix, kClaimSuffix)) {
    const std::string copy =
        claim.path.substr(0, claim.path.size() - kClaimSuffix.size()) + std::string(kSuffix);
    // A running editor can hold a claim without a copy, as after a save, so a missing copy alone
    // does not condemn the claim.
    if (LookUpPath(copy).kind == HostKind::kNothing) RemoveUnlessHeld(claim.path);
  }
}

RecoveryCopy::RecoveryCopy(std::string dir, BackgroundWriter::Job job)
    : dir_(std::move(dir)), writer_(std::move(job)) {}

// The file already holds version 0, so on_disk_ starts true: Keep with version 0 writes nothing,
// and a save still removes the file.
RecoveryCopy::RecoveryCopy(std::string path, RunClaim claim, BackgroundWriter::Job job)
    : path_(std::move(path)), claim_(std::move(claim)), writer_(std::move(job)), on_disk_(true) {}

RecoveryCopy::~RecoveryCopy() {
  writer_.Wait();
  claim_.Release(discarded_);
}

void RecoveryCopy::Keep(bool unsaved, uint64_t version, Clock::time_point now,
                        const std::function<std::vector<uint8_t>()>& encode) {
  if (discarded_) return;
  if (!unsaved) {
    if (on_disk_) writer_.Remove(path_);
    on_disk_ = false;
    return;
  }
  // The version alone is not enough: after a removal the same version has to be written again.
  if (on_disk_ && version == version_) return;
  if (last_write_ && now - *last_write_ < kInterval) return;
  // Set before the claim is tried, so a failing claim also waits out the interval before the next
  // try.
  last_write_ = now;
  if (path_.empty()) {
    if (DosResult claimed = ClaimNewRecoveryCopy(dir_, &claim_, &path_); !claimed.ok()) {
      if (!claim_failed_) failure_ = std::move(claimed);
      claim_failed_ = true;
      return;
    }
  }
  writer_.Write(path_, encode());
  on_disk_ = true;
  version_ = version;
}

void RecoveryCopy::Discard() {
  if (on_disk_) writer_.Remove(path_);
  on_disk_ = false;
  discarded_ = true;
}

DosResult RecoveryCopy::TakeFailure() {
  // The exchange clears failure_, so it is told once and the next call reaches the writer's own.
  if (!failure_.ok()) return std::exchange(failure_, DosResult::Done());
  return writer_.TakeFailure();
}

}  // namespace px
