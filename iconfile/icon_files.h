#pragma once

#include <array>
#include <cstdint>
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
};

struct IcsHeader {
  int16_t width = 0;
  int16_t height = 0;
  TextField<kDescriptionCapacity> description;

  static IcsHeader Parse(std::span<const uint8_t, kIcsHeaderSize> bytes);
  std::array<uint8_t, kIcsHeaderSize> Serialize() const;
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

// True when width and height both lie in 2..50, the sizes a grid can show.
bool IcsSizeValid(const IcsHeader& header);

// Reads an ICS file: opened for reading only, the 30-byte header, then
// the 2500 cells. A failure's place is the operation ("open", "read",
// "close") and the name as given.
DosResult ReadIcsFile(std::string_view name, IcsHeader* header, CellArray* cells);

// Writes an ICS file, replacing any file of that name atomically.
DosResult WriteIcsFile(std::string_view name, const IcsHeader& header, const CellArray& cells);

// Writes an ICN file (header then image block), replacing any file of that
// name atomically. The header's image size must equal image.size().
DosResult WriteIcnFile(std::string_view name, const IcnHeader& header,
                       std::span<const uint8_t> image);
// As WriteIcnFile, as one file of a batch: the file is in place once the
// batch is committed.
DosResult WriteIcnFile(FileBatch& batch, std::string_view name, const IcnHeader& header,
                       std::span<const uint8_t> image);

}  // namespace px
