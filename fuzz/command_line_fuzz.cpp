// The command line of pxvault, whole: the input is cut at NUL bytes into
// arguments. Checks what must hold of every accepted command line, and that
// the icon list splits into exactly one name per '+' plus one, however long.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "librarian/command_line.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckNames(const std::string& list, const std::vector<std::string>& names) {
  size_t pluses = 0;
  for (char c : list) pluses += c == '+';
  Check(names.size() == pluses + 1);
  for (const std::string& name : names) {
    Check(name.size() <= 12);
    Check(name.find('+') == std::string::npos);
    for (char c : name) Check(c < 'a' || c > 'z');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  if (size == 0) args.clear();
  auto command = px::ParseVaultCommandLine(args);
  // Any library argument is taken: one with no name before its first dot,
  // or none at all, names .LIB.
  const std::string library_arg = args.size() > 1 ? args[1] : std::string();
  Check(command.has_value() ==
        (!args.empty() && args.size() <= 3 && args[0].size() == 2 && args[0][0] == '-' &&
         std::string("AaDdVvLlEeXx").find(args[0][1]) != std::string::npos));
  if (command) {
    const std::string& library = command->library;
    Check(library.size() >= 4 && library.compare(library.size() - 4, 4, ".LIB") == 0);
    // The directories stay as typed; the name is cut at its first dot.
    const size_t start = library.rfind('/') + 1;
    Check(library.compare(0, start, library_arg, 0, start) == 0);
    Check(library.find('.', start) == library.size() - 4);
    for (size_t i = start; i < library.size(); ++i) Check(library[i] < 'a' || library[i] > 'z');
    CheckNames(args.size() > 2 ? args[2] : std::string(), command->icons);
  }
  const std::string whole(reinterpret_cast<const char*>(data), size);
  CheckNames(whole, px::SplitIconList(whole));
  return 0;
}
