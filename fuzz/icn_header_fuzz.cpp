// The ICN header reader: any 47 bytes parse and serialize back unchanged,
// and the test an add makes of a file (one whole ICN file below 64 KB)
// agrees with the layout.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_directory.h"
#include "iconfile/icon_files.h"
#include "librarian/add_command.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= px::kIcnHeaderSize) {
    auto header = px::IcnHeader::Parse(std::span<const uint8_t, px::kIcnHeaderSize>(data, 47));
    auto bytes = header.Serialize();
    Check(std::memcmp(bytes.data(), data, bytes.size()) == 0);
    Check(header.name.text().size() <= px::kNameCapacity);
    Check(header.description.text().size() <= px::kDescriptionCapacity);
  }
  px::fuzz::InScratch scratch;
  px::fuzz::WriteFuzzFile("IN.ICN", data, size);
  std::vector<uint8_t> read;
  px::IconFileState state = px::IconFileState::kMissing;
  Check(px::ReadIconFile("IN.ICN", &read, &state).ok());
  bool whole = size >= 47 && size < 65536 &&
               47 + (data[43] | (data[44] << 8) | (data[45] << 16) |
                     (static_cast<uint64_t>(data[46]) << 24)) ==
                   size;
  Check(state == (whole ? px::IconFileState::kWhole : px::IconFileState::kNotIcn));
  if (whole) Check(read.size() == size && std::memcmp(read.data(), data, size) == 0);
  return 0;
}
