/*
 * Turns icon records and ICN headers into fixed-layout bytes and back, and moves those bytes to
 * and from disk. The encoders and decoders work in memory alone, and their offsets must agree in
 * both directions. Reading fills a temporary and assigns the caller's record last. Writing begins
 * a pending file, writes it in one piece and then commits, or takes its file from a batch and ends
 * with Finish. The first step that fails ends the operation, and its result is returned.
 */
#include "iconfile/icon_files.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_file.h"
#include "platform/dos/little_endian.h"
#include "platform/dos/pending_file.h"

namespace px {

template <size_t Capacity>
std::string TextField<Capacity>::text() const {
  // The length byte may come from a file and hold up to 255; without the clamp a value of 200
  // would read past the end of a 25-character field.
  size_t length = std::min<size_t>(bytes[0], Capacity);
  return std::string(reinterpret_cast<const char*>(bytes.data() + 1), length);
}

template <size_t Capacity>
void TextField<Capacity>::set(std::string_view text) {
  size_t length = std::min(text.size(), Capacity);
  // The length fits its byte because the capacities in use are 12 and 25.
  bytes[0] = static_cast<uint8_t>(length);
  std::memcpy(bytes.data() + 1, text.data(), length);
}

// The member functions are defined in this file, so each capacity used elsewhere needs an
// instantiation here, or its calls fail to link.
template struct TextField<kNameCapacity>;
template struct TextField<kDescriptionCapacity>;

std::array<uint8_t, kIcsFileSize> EncodeIcs(const IconRecord& record) {
  std::array<uint8_t, kIcsFileSize> bytes{};
  PutI16(bytes.data(), static_cast<int16_t>(record.icon.width()));
  PutI16(&bytes[2], static_cast<int16_t>(record.icon.height()));
  // The description's 26 bytes fill offsets 4 to 29, right up to the cells at 30.
  std::copy(record.description.bytes.begin(), record.description.bytes.end(), &bytes[4]);
  const CellArray& cells = record.icon.cells();
  std::copy(cells.begin(), cells.end(), &bytes[kIcsHeaderSize]);
  return bytes;
}

std::optional<IconRecord> DecodeIcs(std::span<const uint8_t, kIcsFileSize> bytes,
                                    std::string* fault) {
  const int width = GetI16(bytes.data());
  const int height = GetI16(&bytes[2]);
  const auto valid = [](int side) { return side >= Icon::kMinSize && side <= Icon::kMaxSize; };
  // This test has to come before set_size, which would quietly turn a width of 51 into 50. The
  // sides are read as signed, so the bytes FD FF give -3 and are refused as well.
  if (!valid(width) || !valid(height)) {
    if (fault != nullptr) {
      *fault = "width " + std::to_string(width) + " x height " + std::to_string(height) +
               " is outside 2 to 50";
    }
    return std::nullopt;
  }
  IconRecord record;
  std::copy_n(&bytes[4], record.description.bytes.size(), record.description.bytes.begin());
  CellArray cells{};
  std::copy_n(&bytes[kIcsHeaderSize], kCellCount, cells.begin());
  record.icon.set_cells(cells);
  record.icon.set_size(width, height);
  return record;
}

IcnHeader IcnHeader::Parse(std::span<const uint8_t, kIcnHeaderSize> bytes) {
  IcnHeader header;
  header.width = GetI16(bytes.data());
  header.height = GetI16(&bytes[2]);
  std::copy_n(&bytes[4], header.name.bytes.size(), header.name.bytes.begin());
  std::copy_n(&bytes[17], header.description.bytes.size(), header.description.bytes.begin());
  // The offsets follow from the field sizes: 4 + 13 = 17, 17 + 26 = 43, and 43 + 4 = 47, the
  // header's size. Serialize uses the same ones.
  header.image_size = GetU32(&bytes[43]);
  return header;
}

std::array<uint8_t, kIcnHeaderSize> IcnHeader::Serialize() const {
  std::array<uint8_t, kIcnHeaderSize> bytes{};
  PutI16(bytes.data(), width);
  PutI16(&bytes[2], height);
  std::copy(name.bytes.begin(), name.bytes.end(), &bytes[4]);
  std::copy(description.bytes.begin(), description.bytes.end(), &bytes[17]);
  PutU32(&bytes[43], image_size);
  return bytes;
}

DosResult ReadIcsFile(std::string_view name, IconRecord* record, std::string* fault) {
  DosFile file;
  if (DosResult opened = file.OpenRead(name); !opened.ok()) return opened;
  // A device: no ICS file.
  if (!file.regular()) return DosResult::Fail(kDosAccessDenied, "open", name);
  // The header and the cells in one read.
  std::array<uint8_t, kIcsFileSize> bytes{};
  if (DosResult read = file.ReadExact(bytes); !read.ok()) return read;
  // Closing before decoding means that a failed close, too, leaves *record as it was.
  if (DosResult closed = file.Close(); !closed.ok()) return closed;
  std::optional<IconRecord> read = DecodeIcs(bytes, fault);
  if (!read) return DosResult::Fail(kDosFormatInvalid, "read", name);
  *record = *read;
  return DosResult::Done();
}

DosResult WriteIcsFile(std::string_view name, const IconRecord& record) {
  PendingFile pending;
  if (DosResult begun = pending.Begin(name); !begun.ok()) return begun;
  if (DosResult written = pending.file().WriteExact(EncodeIcs(record)); !written.ok()) {
    return written;
  }
  // Reached only after the whole file was written, so a failed write never gets as far as
  // replacing the old file.
  return pending.Commit();
}

namespace {

// The header and the image block in one write.
DosResult WriteIcn(DosFile& file, const IcnHeader& header, std::span<const uint8_t> image) {
  auto head = header.Serialize();
  std::vector<uint8_t> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), image.begin(), image.end());
  return file.WriteExact(bytes);
}

}  // namespace

DosResult WriteIcnFile(std::string_view name, const IcnHeader& header,
                       std::span<const uint8_t> image) {
  PendingFile pending;
  if (DosResult begun = pending.Begin(name); !begun.ok()) return begun;
  if (DosResult result = WriteIcn(pending.file(), header, image); !result.ok()) {
    return result;
  }
  return pending.Commit();
}

DosResult WriteIcnFile(FileBatch& batch, std::string_view name, const IcnHeader& header,
                       std::span<const uint8_t> image) {
  PendingFile* pending = nullptr;
  // Begin supplies the pointer, which is used only after Begin has reported success.
  if (DosResult begun = batch.Begin(name, &pending); !begun.ok()) return begun;
  if (DosResult result = WriteIcn(pending->file(), header, image); !result.ok()) {
    return result;
  }
  // Finish ends the work on this one file; committing is left to the batch's owner.
  return batch.Finish();
}

}  // namespace px
