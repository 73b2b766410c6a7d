#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "iconfile/icon.h"
#include "platform/dos/dos_result.h"
#include "platform/dos/file_batch.h"

// The two icon file forms. All integers little-endian; a text field is a
// length byte and room for its capacity in characters.
//
// ICS file, 2530 bytes:
//   0  int16  width (2..50)
//   2  int16  height (2..50)
//   4  26     description, capacity 25
//   30 2500   cells, 50 x 50 colour numbers column by column:
//             cell (c, r) at 30 + (c - 1) * 50 + (r - 1)
//
// ICN file, 47 + image size bytes:
//   0  int16  width in pixels
//   2  int16  height in pixels
//   4  13     name, capacity 12 (upper case, ".ICN" included)
//   17 26     description, capacity 25
//   43 uint32 image size (below 65536)
//   47 ...    the image block as GetImage captured it
namespace px {

constexpr size_t kIcsHeaderSize = 30;
constexpr size_t kIcsFileSize = kIcsHeaderSize + kCellCount;
constexpr size_t kIcnHeaderSize = 47;
constexpr size_t kNameCapacity = 12;
constexpr size_t kDescriptionCapacity = 25;

// A length-prefixed text field of fixed capacity, kept byte for byte so the
// bytes after the used length survive a read and a write unchanged.
template <size_t Capacity>
struct TextField {
  std::array<uint8_t, Capacity + 1> bytes{};

  // The used text (the length byte is clamped to the capacity).
  std::string text() const;
  // Stores text (cut to the capacity); bytes after it keep their values.
  void set(std::string_view text);

  bool operator==(const TextField&) const = default;
};

using IcsDescription = TextField<kDescriptionCapacity>;

// An ICS file as one value: the icon (its size and all 2500 cells) and its
// description. Encoded, it is the file byte for byte.
struct IconRecord {
  Icon icon;
  IcsDescription description;

  bool operator==(const IconRecord&) const = default;
};

struct IcnHeader {
  int16_t width = 0;
  int16_t height = 0;
  TextField<kNameCapacity> name;
  TextField<kDescriptionCapacity> description;
  uint32_t image_size = 0;

  static IcnHeader Parse(std::span<const uint8_t, kIcnHeaderSize> bytes);
  std::array<uint8_t, kIcnHeaderSize> Serialize() const;
};

// The 2530 bytes of an ICS file for the record.
std::array<uint8_t, kIcsFileSize> EncodeIcs(const IconRecord& record);
// The record 2530 bytes of an ICS file hold; nothing when the width or the
// height lies outside 2..50, the sizes a grid can show (*fault, when given,
// then says so: "width 0 x height 7 is outside 2 to 50").
std::optional<IconRecord> DecodeIcs(std::span<const uint8_t, kIcsFileSize> bytes,
                                    std::string* fault = nullptr);

// Reads an ICS file: opened for reading only, the 30-byte header and the
// 2500 cells in one read. A failure's place is the operation ("open",
// "read", "close") and the name as given; a size outside 2..50 is
// kDosFormatInvalid at "read" (*fault, when given, says why). *record is
// set only when the read succeeds.
DosResult ReadIcsFile(std::string_view name, IconRecord* record, std::string* fault = nullptr);

// Writes an ICS file, replacing any file of that name atomically.
DosResult WriteIcsFile(std::string_view name, const IconRecord& record);

// Writes an ICN file (header then image block), replacing any file of that
// name atomically. The header's image size must equal image.size().
DosResult WriteIcnFile(std::string_view name, const IcnHeader& header,
                       std::span<const uint8_t> image);
// As WriteIcnFile, as one file of a batch: the file is in place once the
// batch is committed.
DosResult WriteIcnFile(FileBatch& batch, std::string_view name, const IcnHeader& header,
                       std::span<const uint8_t> image);

}  // namespace px
