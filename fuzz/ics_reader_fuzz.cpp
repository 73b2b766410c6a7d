// The ICS reader on arbitrary files: a file shorter than 2530 bytes is a
// short read, one of a width or height outside 2 to 50 holds no icon, and
// any other reads and writes back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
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
  px::IconRecord record;
  std::string fault;
  const int error = px::ReadIcsFile("IN.ICS", &record, &fault).error();
  if (size < px::kIcsFileSize) {
    Check(error == px::kDosShortRead);
    return 0;
  }
  const std::span<const uint8_t, px::kIcsFileSize> whole(data, px::kIcsFileSize);
  if (error == px::kDosFormatInvalid) {
    Check(!px::DecodeIcs(whole).has_value());
    Check(!fault.empty());
    return 0;
  }
  Check(error == px::kDosOk);
  Check(px::DecodeIcs(whole) == record);
  const auto encoded = px::EncodeIcs(record);
  Check(std::memcmp(encoded.data(), data, encoded.size()) == 0);
  Check(record.description.text().size() <= px::kDescriptionCapacity);

  Check(px::WriteIcsFile("OUT.ICS", record).ok());
  std::ifstream in("OUT.ICS", std::ios::binary);
  std::vector<uint8_t> written(std::istreambuf_iterator<char>(in), {});
  Check(written.size() == px::kIcsFileSize);
  Check(std::memcmp(written.data(), data, written.size()) == 0);
  return 0;
}
