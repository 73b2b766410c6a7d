/*
 * Turns the arguments of pxpng into a PngOptions and builds the help text. One table, kOptions,
 * serves both: the parser looks up names, allowed commands and the need for a value in it, and the
 * help prints its entries in order. Parsing looks for --help and --version first, then takes the
 * command word, then walks the other arguments, and at last checks what only the whole line can
 * show. A refused line is returned with its error set, and parsing stops at the first refusal.
 */
#include "pxpng/command_line.h"

#include <algorithm>
#include <charconv>

#include "screenkit/text/text.h"

namespace px {
namespace {

enum class Option {
  kScale,
  kAdapter,
  kOut,
  kColumns,
  kLabels,
  kName,
  kDescription,
  kNearest,
  kIcn
};

struct OptionEntry {
  std::string_view name;
  Option option;
  std::string_view value;  // what the help calls the value; empty: it takes none
  // The commands that take it: export, sheet, import.
  bool on_export, on_sheet, on_import;
  // The help: "\n" starts a new line; an entry that names adapters ends in
  // import's default one and their names.
  std::string_view help;
  bool names_adapters = false;
};

// A new option needs an entry here, an Option enumerator and a case in Apply. The three flags
// stand for export, sheet and import in that order.
constexpr OptionEntry kOptions[] = {
    {"scale", Option::kScale, "N", true, true, true,
     "enlarge by N (1 to 32) whole pixels; import: undo an enlargement by N, or find it (auto, "
     "the default)"},
    {"adapter", Option::kAdapter, "NAME", true, true, true,
     "export, sheet: read 4-colour ICN blocks as made on NAME; import: the adapter of the ICN "
     "file",
     true},
    {"out", Option::kOut, "DIR", true, true, true,
     "where the files go (default: the current directory);\nsheet: the sheet's file"},
    {"columns", Option::kColumns, "N", false, true, false,
     "icons in a row of the sheet (default 8)"},
    {"labels", Option::kLabels, "", false, true, false, "each icon's name under it on the sheet"},
    {"name", Option::kName, "NAME", false, false, true,
     "the icon's name, at most 8 characters (default: the\nPNG's own name)"},
    {"description", Option::kDescription, "TEXT", false, false, true,
     "at most 25 characters (default: the PNG's Description)"},
    {"nearest", Option::kNearest, "", false, false, true,
     "map other colours to the nearest of the 16 colours"},
    {"icn", Option::kIcn, "", false, false, true, "also write NAME.ICN, as reglyph makes it"},
};

// The column the options' help starts in.
constexpr size_t kHelpColumn = 20;

constexpr std::string_view kHelpHead =
    "Usage: pxpng export [--scale=N] [--adapter=NAME] [--out=DIR] FILE...\n"
    "       pxpng sheet  [--columns=N] [--scale=N] [--labels] [--adapter=NAME] --out=SHEET.png "
    "FILE...\n"
    "       pxpng import [--name=NAME] [--description=TEXT] [--scale=N|auto] [--nearest]\n"
    "                    [--icn [--adapter=NAME]] [--out=DIR] IMAGE.png...\n"
    "       pxpng thumbnail [--size=N] FILE OUT.png\n"
    "       pxpng --help | --version\n"
    "\n"
    "Icons to PNG and back. A FILE is an ICS file, an ICN file or an icon library\n"
    "(every member).\n"
    "\n"
    "  export   X.ICS, X.ICN or a member X.ICN becomes X.png in DIR: an indexed PNG\n"
    "           with the palette of the mode the icon was made in\n"
    "  sheet    one PNG of every icon of the FILEs, in rows\n"
    "  import   each PNG becomes NAME.ICS (and NAME.ICN with --icn) in DIR\n"
    "  thumbnail  the file manager's picture of FILE, within N pixels (default\n"
    "           128): the icon, or a small sheet of a library's first members\n"
    "\n";
constexpr std::string_view kHelpTail =
    "\n"
    "Exit status: 0 done, 1 a file could not be done, 2 a wrong command line.\n";

// "  --name=VALUE" and the help beside it, from kHelpColumn on.
std::string OptionHelp(const OptionEntry& entry) {
  std::string head = "  --" + std::string(entry.name);
  if (!entry.value.empty()) head += "=" + std::string(entry.value);
  // Pads to the help column but leaves at least two blanks: "  --scale=N" grows from 11 to 20
  // characters, while "  --description=TEXT" is 20 already and becomes 22.
  head.resize(std::max(head.size() + 2, kHelpColumn), ' ');
  std::string text(entry.help);
  if (entry.names_adapters) {
    text += " (default " + std::string(AdapterName(kImportAdapter)) + "); NAME is " +
            AdapterNames(" or ");
  }
  std::string lines;
  for (const std::string& line : HelpEntry(head, text)) lines += line + "\n";
  return lines;
}

// The whole text must be a number: "4x", "+4", an empty text and a value too large for int all
// give nullopt. "-4" does parse, so callers must check the lower bound themselves.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Commands without a flag in the table take no options at all.
bool Takes(const OptionEntry& entry, PngCommand command) {
  switch (command) {
    case PngCommand::kExport: return entry.on_export;
    case PngCommand::kSheet: return entry.on_sheet;
    case PngCommand::kImport: return entry.on_import;
    default: return false;
  }
}

std::string_view CommandWord(PngCommand command) {
  switch (command) {
    case PngCommand::kExport: return "export";
    case PngCommand::kSheet: return "sheet";
    case PngCommand::kImport: return "import";
    default: return "";
  }
}

// Applies one option's value; false with line.error set when it is refused.
bool Apply(PngOptions& line, Option option, std::string_view value) {
  const std::string shown(value);
  switch (option) {
    case Option::kScale: {
      // Both ways of setting the scale reset the other's field, so the last --scale on the line
      // wins: "--scale=4 --scale=auto" ends with scale 1 and scale_auto true.
      if (value == "auto" && line.command == PngCommand::kImport) {
        line.scale_auto = true;
        line.scale = 1;
        return true;
      }
      const std::optional<int> n = WholeNumber(value);
      // The message and the help spell out the 32, so they must change together with kMaxScale.
      if (!n || *n < 1 || *n > kMaxScale) {
        line.error = "--scale takes a whole number from 1 to 32" +
                     std::string(line.command == PngCommand::kImport ? " or auto" : "") +
                     ", not \"" + shown + "\"";
        return false;
      }
      line.scale = *n;
      line.scale_auto = false;
      return true;
    }
    case Option::kAdapter: {
      const std::optional<Adapter> adapter = AdapterFromName(value);
      if (!adapter) {
        line.error = "unknown adapter \"" + shown + "\" (choose " + AdapterNames(" or ") + ")";
        return false;
      }
      line.adapter = adapter;
      return true;
    }
    case Option::kOut:
      // An empty out_dir already stands for the current directory and an empty sheet_file for a
      // missing option, so an empty value given on purpose has to be refused here.
      if (value.empty()) {
        line.error = "--out needs a name";
        return false;
      }
      (line.command == PngCommand::kSheet ? line.sheet_file : line.out_dir) = shown;
      return true;
    case Option::kColumns: {
      const std::optional<int> n = WholeNumber(value);
      if (!n || *n < 1 || *n > 1000) {
        line.error = "--columns takes a whole number from 1 to 1000, not \"" + shown + "\"";
        return false;
      }
      line.columns = *n;
      return true;
    }
    case Option::kName: line.name = shown; return true;
    case Option::kDescription:
      // Counts bytes, not letters: a letter that takes two bytes in UTF-8 uses up two of the 25.
      if (value.size() > 25) {
        line.error = "--description holds at most 25 characters";
        return false;
      }
      line.description = shown;
      return true;
    case Option::kLabels: line.labels = true; return true;
    case Option::kNearest: line.nearest = true; return true;
    case Option::kIcn: line.icn = true; return true;
  }
  // Every enumerator returns inside the switch, so none of them gets here.
  return false;
}

// --help or --version anywhere before "--" answers the whole line.
bool FindHelpOrVersion(std::span<const std::string_view> args, PngOptions& line) {
  // The scan does not know which arguments are values, so the --help in "--name --help" counts as
  // a request for help too.
  for (std::string_view arg : args) {
    if (arg == "--") break;
    // command is kHelp from the start, so there is nothing to set.
    if (arg == "--help") return true;
    if (arg == "--version") {
      line.command = PngCommand::kVersion;
      return true;
    }
  }
  return false;
}

// Must run before any option is taken: Takes and Apply both depend on line.command, and import
// turns scale_auto on here so that a later --scale=N can turn it off. A refused word leaves
// command at kHelp, so only the error tells such a line from a plain --help.
bool TakeCommandWord(std::span<const std::string_view> args, PngOptions& line) {
  if (args.empty()) {
    line.error = "no command (export, sheet or import)";
    return false;
  }
  const std::string_view word = args[0];
  if (word == "export") {
    line.command = PngCommand::kExport;
  } else if (word == "sheet") {
    line.command = PngCommand::kSheet;
  } else if (word == "import") {
    line.command = PngCommand::kImport;
    line.scale_auto = true;
  } else {
    line.error = "unknown command \"" + std::string(word) + "\" (export, sheet or import)";
    return false;
  }
  return true;
}

// Matches the full name only, with no abbreviations. The result points into kOptions and so stays
// valid; it is null for an unknown name.
const OptionEntry* FindOption(std::string_view name) {
  const OptionEntry* entry = nullptr;
  for (const OptionEntry& e : kOptions) {
    if (e.name == name) entry = &e;
  }
  return entry;
}

// The option args[i] ("--name=VALUE", or "--name" with the value in the next
// argument, which i then passes); false with line.error set when refused.
bool TakeOption(std::span<const std::string_view> args, size_t& i, PngOptions& line) {
  const std::string_view body = args[i].substr(2);
  // The first '=' splits name from value, so "--name=a=b" gives the value "a=b". Without one,
  // equals is npos and substr takes the whole body as the name.
  const size_t equals = body.find('=');
  const std::string_view name = body.substr(0, equals);
  const OptionEntry* entry = FindOption(name);
  if (entry == nullptr) {
    line.error = "unknown option \"--" + std::string(name) + "\"";
    return false;
  }
  // Checked before the value, so an option of another command is reported as such even when its
  // value is missing.
  if (!Takes(*entry, line.command)) {
    line.error =
        "--" + std::string(name) + " is no option of " + std::string(CommandWord(line.command));
    return false;
  }
  std::string_view value;
  if (!entry->value.empty()) {
    if (equals != std::string_view::npos) {
      value = body.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is the value whatever it looks like: "--out --labels" names the output
      // "--labels". Moving i on keeps the caller's loop from taking it again as a file or an
      // option.
      value = args[++i];
    } else {
      line.error = "--" + std::string(name) + " needs a value";
      return false;
    }
  } else if (equals != std::string_view::npos) {
    line.error = "--" + std::string(name) + " takes no value";
    return false;
  }
  return Apply(line, entry->option, value);
}

// What the options and files say together.
void CheckWhole(PngOptions& line) {
  // These checks wait for the end of the line because options may follow the files they concern.
  // Only the first one that fails is reported.
  if (line.files.empty()) {
    line.error = line.command == PngCommand::kImport ? "no PNG file to import" : "no icon file";
  } else if (line.command == PngCommand::kSheet && line.sheet_file.empty()) {
    line.error = "sheet needs --out=SHEET.png";
  } else if (line.command == PngCommand::kImport && line.adapter && !line.icn) {
    line.error = "--adapter goes with --icn";
  } else if (line.command == PngCommand::kImport && line.name && line.files.size() > 1) {
    line.error = "--name names one icon; give one PNG file with it";
  }
}

}  // namespace

// The text is put together on the first call and kept in a static string, so the returned view
// stays valid for later use.
std::string_view PngHelpText() {
  static const std::string help = [] {
    std::string text(kHelpHead);
    for (const OptionEntry& entry : kOptions) text += OptionHelp(entry);
    return text + std::string(kHelpTail);
  }();
  return help;
}

PngOptions ParsePngCommandLine(std::span<const std::string_view> args) {
  PngOptions line;
  if (FindHelpOrVersion(args, line)) return line;
  if (!TakeCommandWord(args, line)) return line;
  bool options = true;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A single dash does not make an option: "-x" is a file name. After "--" every argument is a
    // file, including a second "--".
    if (!options || !arg.starts_with("--")) {
      line.files.emplace_back(arg);
    } else if (arg == "--") {
      options = false;
    } else if (!TakeOption(args, i, line)) {
      // The result holds the files and options taken so far, so error must be looked at before the
      // other fields.
      return line;
    }
  }
  CheckWhole(line);
  return line;
}

}  // namespace px
