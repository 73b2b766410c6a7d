// The library walk and every command built on it, on arbitrary library
// files, checked against a plain in-memory model of the format: a file that
// is not a library is refused, a broken one (shorter than the header, or its
// members ending before their count) is a read failure that changes nothing,
// and a sound one is listed, extracted, rebuilt and appended to exactly as
// the model says.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_directory.h"
#include "librarian/vault_commands.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Check(bool condition) {
  if (!condition) std::abort();
}

Bytes ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

uint32_t U32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

enum class Shape { kNotLibrary, kBroken, kSound };

// The library as the format defines it: header, then the counted members.
struct Model {
  Shape shape = Shape::kNotLibrary;
  uint16_t count = 0;
  std::vector<Bytes> members;
  std::vector<std::string> names;
};

Model Walk(const Bytes& file) {
  static const uint8_t kSignature[11] = {10, 'T', 'I', 'L', 'E', ' ', 'V', 'L', 'T', ' ', '1'};
  Model model;
  model.shape = Shape::kBroken;
  if (file.size() < 13) return model;  // a short read of the header, whatever it holds
  for (size_t i = 0; i < 11; ++i) {
    if (file[i] != kSignature[i]) {
      model.shape = Shape::kNotLibrary;
      return model;
    }
  }
  model.count = static_cast<uint16_t>(file[11] | (file[12] << 8));
  size_t at = 13;
  for (int i = 0; i < model.count; ++i) {
    if (file.size() - at < 47) return model;
    uint32_t image = U32(&file[at + 43]);
    if (image >= 65536 || file.size() - at - 47 < image) return model;
    model.members.emplace_back(file.begin() + static_cast<long>(at),
                               file.begin() + static_cast<long>(at + 47 + image));
    size_t length = file[at + 4] < 12 ? file[at + 4] : 12;
    model.names.emplace_back(reinterpret_cast<const char*>(&file[at + 5]), length);
    at += 47 + image;
  }
  model.shape = Shape::kSound;
  return model;
}

Bytes Library(uint16_t count, const std::vector<Bytes>& members) {
  Bytes bytes = {10,
                 'T',
                 'I',
                 'L',
                 'E',
                 ' ',
                 'V',
                 'L',
                 'T',
                 ' ',
                 '1',
                 static_cast<uint8_t>(count),
                 static_cast<uint8_t>(count >> 8)};
  for (const Bytes& member : members) bytes.insert(bytes.end(), member.begin(), member.end());
  return bytes;
}

px::CommandResult Run(px::VaultOption option, std::vector<std::string> icons) {
  std::ostringstream out;
  px::Console console(out);
  px::VaultCommandLine command{option, "FUZZ.LIB", std::move(icons)};
  return px::RunCommand(console, command);
}

// What a command that met this library must have ended with.
void CheckEnding(const px::CommandResult& result, Shape shape) {
  switch (shape) {
    case Shape::kNotLibrary: Check(result.exit_code == 1 && result.failure.ok()); break;
    case Shape::kBroken:
      Check(result.failure.error() == px::kDosShortRead &&
            result.failure.place() == "read FUZZ.LIB");
      break;
    case Shape::kSound: Check(result.exit_code == 0 && result.failure.ok()); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  px::fuzz::InScratch scratch;
  const Bytes original(data, data + size);
  px::fuzz::WriteFuzzFile("FUZZ.LIB", data, size);
  const Model model = Walk(original);

  CheckEnding(Run(px::VaultOption::kList, {".ICN"}), model.shape);
  Check(ReadFile("FUZZ.LIB") == original);

  // Extract and remove two names a member may carry: refused names stay.
  const std::vector<std::string> wanted = {"A.ICN", "..", "B.ICN", "."};
  CheckEnding(Run(px::VaultOption::kExtractRemove, wanted), model.shape);
  if (model.shape != Shape::kSound) {
    Check(ReadFile("FUZZ.LIB") == original);
    return 0;
  }
  // Of the members of a name extracted, the file holds the last one: that one
  // is removed, and the earlier ones, whose bytes are in no file, stay.
  std::map<std::string, size_t> last;
  for (size_t i = 0; i < model.members.size(); ++i) {
    if (model.names[i] == "A.ICN" || model.names[i] == "B.ICN") last[model.names[i]] = i;
  }
  std::vector<Bytes> kept;
  for (size_t i = 0; i < model.members.size(); ++i) {
    auto extracted = last.find(model.names[i]);
    if (extracted == last.end() || extracted->second != i) kept.push_back(model.members[i]);
  }
  for (const auto& [name, index] : last) Check(ReadFile(name) == model.members[index]);
  const Bytes rebuilt = kept.size() == model.members.size()
                            ? original
                            : Library(static_cast<uint16_t>(kept.size()), kept);
  Check(ReadFile("FUZZ.LIB") == rebuilt);

  // Append one whole ICN file: it lands right after the last counted member.
  Bytes icn(47 + 3, 0);
  icn[4] = 5;
  icn[43] = 3;
  px::fuzz::WriteFuzzFile("ADD.ICN", icn.data(), icn.size());
  CheckEnding(Run(px::VaultOption::kAdd, {"ADD.ICN"}), Shape::kSound);
  if (kept.size() < 65535) {
    kept.push_back(icn);
    Check(ReadFile("FUZZ.LIB") == Library(static_cast<uint16_t>(kept.size()), kept));
  }
  return 0;
}
