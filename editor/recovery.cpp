#include "editor/recovery.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace px {
namespace {

constexpr std::string_view kPrefix = "unsaved-";
constexpr std::string_view kSuffix = ".ICS";
// The file name prompt takes 8 characters.
constexpr size_t kNameLimit = 8;

}  // namespace

std::vector<uint8_t> EncodeRecoveryCopy(const IcsHeader& header, const CellArray& cells,
                                        std::string_view file_name) {
  const std::string_view name = file_name.substr(0, kNameLimit);
  const auto head = header.Serialize();
  std::vector<uint8_t> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), cells.begin(), cells.end());
  bytes.push_back(static_cast<uint8_t>(name.size()));
  bytes.insert(bytes.end(), name.begin(), name.end());
  return bytes;
}

std::optional<RecoveredIcon> DecodeRecoveryCopy(std::span<const uint8_t> bytes) {
  if (bytes.size() < kIcsFileSize + 1) return std::nullopt;
  const size_t name_size = bytes[kIcsFileSize];
  if (name_size > kNameLimit || bytes.size() != kIcsFileSize + 1 + name_size) return std::nullopt;
  RecoveredIcon icon;
  icon.header = IcsHeader::Parse(bytes.first<kIcsHeaderSize>());
  if (!IcsSizeValid(icon.header)) return std::nullopt;
  std::copy_n(bytes.begin() + kIcsHeaderSize, kCellCount, icon.cells.begin());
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

std::string NewRecoveryPath(const std::string& dir) {
  const std::string base = dir + "/" + std::string(kPrefix) + std::to_string(::getpid());
  std::string path = base + std::string(kSuffix);
  for (int n = 2; ::access(path.c_str(), F_OK) == 0; ++n) {
    path = base + "-" + std::to_string(n) + std::string(kSuffix);
  }
  return path;
}

RecoveryCopy::RecoveryCopy(std::string path, bool present)
    : path_(std::move(path)), on_disk_(present) {}

void RecoveryCopy::Keep(bool unsaved, uint64_t version, Clock::time_point now,
                        const std::function<std::vector<uint8_t>()>& encode) {
  if (discarded_) return;
  if (!unsaved) {
    if (on_disk_) writer_.Remove(path_);
    on_disk_ = false;
    return;
  }
  if (on_disk_ && version == version_) return;
  if (last_write_ && now - *last_write_ < kInterval) return;
  writer_.Write(path_, encode());
  on_disk_ = true;
  version_ = version;
  last_write_ = now;
}

void RecoveryCopy::Discard() {
  writer_.Remove(path_);
  on_disk_ = false;
  discarded_ = true;
  writer_.Wait();
}

}  // namespace px
