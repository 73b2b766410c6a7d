#pragma once

#include <array>
#include <cstdint>
#include <span>

// The 13-byte header at the front of an icon library (".LIB"):
//   0  1   signature length, 10
//   1  10  signature "TILE VLT 1"
//   11 2   member count, unsigned 16-bit little-endian
// The members follow back to back from offset 13, each a whole ICN file.
namespace px {

constexpr size_t kLibraryHeaderSize = 13;
constexpr size_t kSignatureSize = 11;  // the length byte and ten characters
constexpr uint32_t kMaxMemberCount = 65535;
// Members are copied in one piece with a 16-bit count, so a file to add and
// an image block must each stay below 64 KB.
constexpr uint64_t kMemberSizeLimit = 65536;

struct LibraryHeader {
  std::array<uint8_t, kSignatureSize> signature{};
  uint16_t member_count = 0;

  // A new library's header: the signature and no members.
  static LibraryHeader New();
  static LibraryHeader Parse(std::span<const uint8_t, kLibraryHeaderSize> bytes);
  std::array<uint8_t, kLibraryHeaderSize> Serialize() const;

  bool SignatureValid() const;
};

}  // namespace px
