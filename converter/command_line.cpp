#include "converter/command_line.h"

namespace px {
namespace {

constexpr std::string_view kAdapterOption = "--adapter=";

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  bool options = true;
  for (std::string_view arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.starts_with(kAdapterOption)) {
      std::string_view name = arg.substr(kAdapterOption.size());
      std::optional<Adapter> adapter = AdapterFromName(name);
      if (!adapter) {
        line.error = "unknown adapter \"" + std::string(name) +
                     "\" (choose cga, mcga, ega, ega64, egamono, herc, att400, vga or pc3270)";
        return line;
      }
      line.adapter = *adapter;
    } else if (options && arg.starts_with("--")) {
      line.error =
          "unknown option \"" + std::string(arg) + "\" (the only option is --adapter=NAME)";
      return line;
    } else {
      line.patterns.emplace_back(arg);
    }
  }
  return line;
}

}  // namespace px
