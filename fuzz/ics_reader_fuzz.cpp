// The ICS reader on arbitrary files: a file of 2530 bytes or more reads, a
// shorter one is a short read, and what was read writes back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_directory.h"
#include "iconfile/icon_files.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  px::fuzz::InScratch scratch;
  px::fuzz::WriteFuzzFile("IN.ICS", data, size);
  px::IcsHeader header;
  px::CellArray cells{};
  const int error = px::ReadIcsFile("IN.ICS", &header, &cells).error();
  if (size < px::kIcsFileSize) {
    Check(error == px::kDosShortRead);
    return 0;
  }
  Check(error == px::kDosOk);
  auto head = header.Serialize();
  Check(std::memcmp(head.data(), data, head.size()) == 0);
  Check(std::memcmp(cells.data(), data + px::kIcsHeaderSize, cells.size()) == 0);
  (void)px::IcsSizeValid(header);
  Check(header.description.text().size() <= px::kDescriptionCapacity);

  Check(px::WriteIcsFile("OUT.ICS", header, cells).ok());
  std::ifstream in("OUT.ICS", std::ios::binary);
  std::vector<uint8_t> written(std::istreambuf_iterator<char>(in), {});
  Check(written.size() == px::kIcsFileSize);
  Check(std::memcmp(written.data(), data, written.size()) == 0);
  return 0;
}
