#include "iconfile/icon_files.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_file.h"
#include "platform/dos/little_endian.h"
#include "platform/dos/pending_file.h"

namespace px {

template <size_t Capacity>
std::string TextField<Capacity>::text() const {
  size_t length = std::min<size_t>(bytes[0], Capacity);
  return std::string(reinterpret_cast<const char*>(bytes.data() + 1), length);
}

template <size_t Capacity>
void TextField<Capacity>::set(std::string_view text) {
  size_t length = std::min(text.size(), Capacity);
  bytes[0] = static_cast<uint8_t>(length);
  std::memcpy(bytes.data() + 1, text.data(), length);
}

template struct TextField<kNameCapacity>;
template struct TextField<kDescriptionCapacity>;

IcsHeader IcsHeader::Parse(std::span<const uint8_t, kIcsHeaderSize> bytes) {
  IcsHeader header;
  header.width = GetI16(&bytes[0]);
  header.height = GetI16(&bytes[2]);
  std::copy_n(&bytes[4], header.description.bytes.size(), header.description.bytes.begin());
  return header;
}

std::array<uint8_t, kIcsHeaderSize> IcsHeader::Serialize() const {
  std::array<uint8_t, kIcsHeaderSize> bytes{};
  PutI16(&bytes[0], width);
  PutI16(&bytes[2], height);
  std::copy(description.bytes.begin(), description.bytes.end(), &bytes[4]);
  return bytes;
}

IcnHeader IcnHeader::Parse(std::span<const uint8_t, kIcnHeaderSize> bytes) {
  IcnHeader header;
  header.width = GetI16(&bytes[0]);
  header.height = GetI16(&bytes[2]);
  std::copy_n(&bytes[4], header.name.bytes.size(), header.name.bytes.begin());
  std::copy_n(&bytes[17], header.description.bytes.size(), header.description.bytes.begin());
  header.image_size = GetU32(&bytes[43]);
  return header;
}

std::array<uint8_t, kIcnHeaderSize> IcnHeader::Serialize() const {
  std::array<uint8_t, kIcnHeaderSize> bytes{};
  PutI16(&bytes[0], width);
  PutI16(&bytes[2], height);
  std::copy(name.bytes.begin(), name.bytes.end(), &bytes[4]);
  std::copy(description.bytes.begin(), description.bytes.end(), &bytes[17]);
  PutU32(&bytes[43], image_size);
  return bytes;
}

bool IcsSizeValid(const IcsHeader& header) {
  return header.width >= 2 && header.width <= kGridCells && header.height >= 2 &&
         header.height <= kGridCells;
}

DosResult ReadIcsFile(std::string_view name, IcsHeader* header, CellArray* cells) {
  DosFile file;
  if (int error = file.OpenRead(name); error != kDosOk) {
    return DosResult::Fail(error, "open", name);
  }
  // A device: no ICS file.
  if (!file.regular()) return DosResult::Fail(kDosAccessDenied, "open", name);
  // The header and the cells in one read.
  std::array<uint8_t, kIcsFileSize> bytes{};
  if (int error = file.ReadExact(bytes); error != kDosOk) {
    return DosResult::Fail(error, "read", name);
  }
  if (int error = file.Close(); error != kDosOk) return DosResult::Fail(error, "close", name);
  *header =
      IcsHeader::Parse(std::span<const uint8_t, kIcsHeaderSize>(bytes.data(), kIcsHeaderSize));
  std::copy(bytes.begin() + kIcsHeaderSize, bytes.end(), cells->begin());
  return DosResult::Done();
}

DosResult WriteIcsFile(std::string_view name, const IcsHeader& header, const CellArray& cells) {
  PendingFile pending;
  if (int error = pending.Begin(name); error != kDosOk) {
    return DosResult::Fail(error, "create", name);
  }
  auto head = header.Serialize();
  if (int error = pending.file().WriteExact(head); error != kDosOk) {
    return DosResult::Fail(error, "write", name);
  }
  if (int error = pending.file().WriteExact(cells); error != kDosOk) {
    return DosResult::Fail(error, "write", name);
  }
  return DosResult::From(pending.Commit(), "close", name);
}

namespace {

// The header and the image block in one write.
DosResult WriteIcn(DosFile& file, std::string_view name, const IcnHeader& header,
                   std::span<const uint8_t> image) {
  auto head = header.Serialize();
  std::vector<uint8_t> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), image.begin(), image.end());
  return DosResult::From(file.WriteExact(bytes), "write", name);
}

}  // namespace

DosResult WriteIcnFile(std::string_view name, const IcnHeader& header,
                       std::span<const uint8_t> image) {
  PendingFile pending;
  if (int error = pending.Begin(name); error != kDosOk) {
    return DosResult::Fail(error, "create", name);
  }
  if (DosResult result = WriteIcn(pending.file(), name, header, image); !result.ok()) {
    return result;
  }
  return DosResult::From(pending.Commit(), "close", name);
}

DosResult WriteIcnFile(FileBatch& batch, std::string_view name, const IcnHeader& header,
                       std::span<const uint8_t> image) {
  PendingFile* pending = nullptr;
  if (int error = batch.Begin(name, &pending); error != kDosOk) {
    return DosResult::Fail(error, "create", name);
  }
  if (DosResult result = WriteIcn(pending->file(), name, header, image); !result.ok()) {
    return result;
  }
  return DosResult::From(batch.Finish(), "close", name);
}

}  // namespace px
