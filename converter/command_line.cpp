/*
 * Sorts the arguments in one pass into an adapter choice and a list of names, stopping at the
 * first one it refuses. The result may then be half filled, so callers must check error before
 * using the rest.
 */
#include "converter/command_line.h"

namespace px {
namespace {

constexpr std::string_view kAdapterOption = "--adapter=";

}  // namespace

ReglyphCommandLine ParseReglyphCommandLine(std::span<const std::string_view> args) {
  ReglyphCommandLine line;
  bool options = true;
  for (std::string_view arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.starts_with(kAdapterOption)) {
      std::string_view name = arg.substr(kAdapterOption.size());
      std::optional<Adapter> adapter = AdapterFromName(name);
      if (!adapter) {
        line.error =
            "unknown adapter \"" + std::string(name) + "\" (choose " + AdapterNames(" or ") + ")";
        return line;
      }
      line.adapter = *adapter;
    } else if (options && arg.starts_with("--")) {
      line.error =
          "unknown option \"" + std::string(arg) + "\" (the only option is --adapter=NAME)";
      return line;
    } else {
      // Names are copied into owned strings, so the result doesn't depend on the argument views. A
      // single-dash argument such as "-x" also lands here.
      line.patterns.emplace_back(arg);
    }
  }
  return line;
}

}  // namespace px
