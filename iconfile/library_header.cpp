/*
 * Converts a library header between its 13 bytes and a struct; Parse takes the signature as it
 * finds it, leaving the verdict to SignatureValid.
 */
#include "iconfile/library_header.h"

#include <algorithm>

#include "platform/dos/little_endian.h"

namespace px {
namespace {

constexpr std::array<uint8_t, kSignatureSize> kSignature = {10,  'T', 'I', 'L', 'E', ' ',
                                                            'V', 'L', 'T', ' ', '1'};

}  // namespace

LibraryHeader LibraryHeader::New() {
  LibraryHeader header;
  header.signature = kSignature;
  return header;
}

LibraryHeader LibraryHeader::Parse(std::span<const uint8_t, kLibraryHeaderSize> bytes) {
  LibraryHeader header;
  std::copy_n(bytes.begin(), kSignatureSize, header.signature.begin());
  // Read as unsigned, so FF FF gives 65535 members and not -1.
  header.member_count = GetU16(&bytes[kSignatureSize]);
  return header;
}

std::array<uint8_t, kLibraryHeaderSize> LibraryHeader::Serialize() const {
  std::array<uint8_t, kLibraryHeaderSize> bytes{};
  std::copy(signature.begin(), signature.end(), bytes.begin());
  PutU16(&bytes[kSignatureSize], member_count);
  return bytes;
}

// The length byte is compared too; a default-constructed header fails, one from New passes.
bool LibraryHeader::SignatureValid() const { return signature == kSignature; }

}  // namespace px
