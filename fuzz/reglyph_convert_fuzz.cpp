// reglyph's conversion of one ICS file into an ICN file, on arbitrary files
// and on every adapter (the first input byte picks it): a short file is a
// short read, a size outside 2 to 50 the invalid-icon stop, and any other file
// gives an ICN file whose header matches the source and whose image block is
// the adapter's capture of (width + 1) x (height + 1) pixels.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "converter/converter.h"
#include "converter/file_names.h"
#include "fuzz/fuzz_directory.h"
#include "platform/pc/machine.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

int I16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

constexpr px::Adapter kAdapters[] = {
    px::Adapter::kCga,    px::Adapter::kMcga,    px::Adapter::kEga,
    px::Adapter::kEga64,  px::Adapter::kEgaMono, px::Adapter::kHerc,
    px::Adapter::kAtt400, px::Adapter::kVga,     px::Adapter::kPc3270,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  px::fuzz::InScratch scratch;
  const px::Adapter adapter = kAdapters[data[0] % std::size(kAdapters)];
  const uint8_t* ics = data + 1;
  const size_t ics_size = size - 1;
  px::fuzz::WriteFuzzFile("IN.ICS", ics, ics_size);
  std::ostringstream console;
  px::Machine machine(adapter, std::make_unique<px::NullDisplay>(), px::Console(console));
  px::Graph graph(machine);
  const std::vector<std::string> patterns = {"IN.ICS"};
  const int code = px::RunConverter(machine, graph, px::ExpandFileNames(patterns), console);

  if (ics_size < px::kIcsFileSize) {
    Check(code == px::kDosShortRead);
    Check(!std::filesystem::exists("IN.ICN"));
    return 0;
  }
  const int width = I16(ics);
  const int height = I16(ics + 2);
  if (width < 2 || width > 50 || height < 2 || height > 50) {
    Check(code == px::kInvalidIconExit);
    Check(!std::filesystem::exists("IN.ICN"));
    return 0;
  }
  Check(code == 0);
  std::ifstream in("IN.ICN", std::ios::binary);
  const std::vector<uint8_t> icn(std::istreambuf_iterator<char>(in), {});
  in.close();
  std::filesystem::remove("IN.ICN");
  Check(icn.size() > px::kIcnHeaderSize + 4);
  Check(I16(&icn[0]) == width && I16(&icn[2]) == height);
  Check(icn[4] == 6 && std::string(icn.begin() + 5, icn.begin() + 11) == "IN.ICN");
  const size_t description = ics[4] < 25 ? ics[4] : 25;
  Check(icn[17] == description);
  Check(std::equal(ics + 5, ics + 5 + description, icn.begin() + 18));
  const uint32_t image = icn[43] | (icn[44] << 8) | (icn[45] << 16) | (icn[46] << 24);
  Check(px::kIcnHeaderSize + image == icn.size());
  // GetImage's block starts with the captured width - 1 and height - 1.
  Check(I16(&icn[47]) == width && I16(&icn[49]) == height);
  return 0;
}
