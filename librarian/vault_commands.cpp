#include "librarian/vault_commands.h"

#include <iostream>

#include "librarian/add_command.h"
#include "librarian/delete_command.h"
#include "librarian/extract_command.h"
#include "librarian/list_command.h"
#include "platform/dos/ascii.h"
#include "platform/dos/dir_search.h"
#include "platform/dos/file_lock.h"
#include "platform/dos/host_names.h"
#include "platform/dos/temp_files.h"

namespace px {

namespace {

constexpr VaultCommand kCommands[] = {
    {VaultOption::kAdd, "a", "add icons to library",
     "add the ICN files named to the library, created when missing", true, true, false,
     [](Console& console, const VaultCommandLine& command, DosFile*) {
       return AddIcons(console, command, /*created=*/false);
     }},
    {VaultOption::kDelete, "d", "delete icons from library", "delete the members named", true,
     false, false,
     [](Console& console, const VaultCommandLine& command, DosFile* library) {
       return DeleteIcons(console, command, library);
     }},
    {VaultOption::kList, "vl", "view or list a directory of icons within library",
     "list the members", false, false, false,
     [](Console& console, const VaultCommandLine& command, DosFile*) {
       return ListIcons(console, command);
     }},
    {VaultOption::kExtract, "e", "extract icons from library",
     "extract the members named to ICN files", false, false, true,
     [](Console& console, const VaultCommandLine& command, DosFile*) {
       return ExtractIcons(console, command);
     }},
    {VaultOption::kExtractRemove, "x", "extract and remove icons from the library",
     "extract the members named, then delete them", true, false, true,
     [](Console& console, const VaultCommandLine& command, DosFile*) {
       return ExtractAndRemoveIcons(console, command);
     }},
};

// The options of a command as the texts spell them: "-v,-l" with separator ",".
std::string Spelled(const VaultCommand& command, std::string_view separator) {
  std::string text;
  for (char letter : command.letters) {
    if (!text.empty()) text += separator;
    text += '-';
    text += letter;
  }
  return text;
}

// text, then blanks to width.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

std::span<const VaultCommand> VaultCommands() { return kCommands; }

const VaultCommand* FindVaultCommand(std::string_view option) {
  if (option.size() != 2 || option[0] != '-') return nullptr;
  for (const VaultCommand& command : kCommands) {
    for (char letter : command.letters) {
      if (AsciiUpper(letter) == AsciiUpper(option[1])) return &command;
    }
  }
  return nullptr;
}

void ShowVaultUsage(Console& console) {
  console.Line();
  console.Line("Usage : PXVAULT [options] [libfile] [iconfiles]");
  console.Line();
  console.Line("Sample: PXVAULT -a library.lib icon1<.icn>+icon2<.icn>+. . .iconN<.icn>");
  console.Line();
  console.Line("Options");
  for (const VaultCommand& command : kCommands) {
    console.Line("    " + Padded(Spelled(command, ","), 8) + std::string(command.usage));
  }
}

std::vector<std::string> VaultHelpLines() {
  static constexpr std::string_view kHead[] = {
      "Usage: pxvault OPTION [LIBFILE] [ICON+ICON+...]",
      "Keeps ICN icon files in one library file. LIBFILE always gets the extension",
      ".LIB and an icon name without an extension .ICN; names are upper-cased and",
      "files are read and written in the current directory.",
  };
  static constexpr std::string_view kTail[] = {
      "  --help     this text",
      "  --version  the version of the suite",
      "Exit code: 0 done; 1 the usage text or a library that cannot be opened;",
      "otherwise the DOS error number of a failed file operation (\"Runtime error",
      "N at PLACE.\").",
  };
  std::vector<std::string> lines(std::begin(kHead), std::end(kHead));
  for (const VaultCommand& command : kCommands) {
    lines.push_back("  " + Padded(Spelled(command, ", "), 9) + std::string(command.help));
  }
  lines.insert(lines.end(), std::begin(kTail), std::end(kTail));
  return lines;
}

namespace {

// Takes the run's lock on the library at path. A command that rewrites the
// library without making it gets the lock on *library, its handle for the
// run, where that open takes the file.
DosResult LockLibrary(const VaultCommand& entry, const VaultCommandLine& command,
                      const std::string& path, FileLock* lock, DosFile* library) {
  const auto on_wait = [&] {
    std::cerr << "pxvault: " << command.library << " is in use by another run; waiting\n";
  };
  if (!entry.changes_library) return lock->Acquire(path, LockMode::kShared, on_wait);
  if (entry.creates_library) return lock->Acquire(path, LockMode::kExclusive, on_wait);
  return lock->AcquireOpen(library, path, LockMode::kExclusive, on_wait);
}

bool AnythingNamed(const std::string& path) { return LookUpName(path).kind != HostKind::kNothing; }

std::string DirectoryOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

}  // namespace

CommandResult RunCommand(Console& console, const VaultCommandLine& command) {
  const VaultCommand* entry = nullptr;
  for (const VaultCommand& candidate : kCommands) {
    if (candidate.option == command.option) entry = &candidate;
  }
  if (entry == nullptr) return CommandResult::Done();
  const std::string path = ResolveName(command.library);
  // Held for the whole command: the library, and the rebuild's temporary
  // file beside it, are this run's alone until it ends.
  FileLock lock;
  DosFile library;
  int taken = 0;
  DosResult locked;
  while (true) {
    locked = LockLibrary(*entry, command, path, &lock, &library);
    const bool missing = locked.error() == kDosFileNotFound || locked.error() == kDosPathNotFound;
    // A wildcard names what the directory search finds: when that is
    // anything, the library exists, and the command's own open of it fails.
    if (missing && HasWildcards(command.library) && FileExists(command.library)) {
      return entry->run(console, command, nullptr);
    }
    if (!missing || !entry->creates_library) break;
    // A new library is written whole and put in place where no file is; when
    // another run made one first, this run adds to it under the lock. A name
    // that stays taken but cannot be opened (a symbolic link to nowhere) is
    // not waited for without end.
    RemoveStaleTempFiles(DirectoryOf(path));
    if (std::optional<CommandResult> result = AddIconsToNewLibrary(console, command, path))
      return *result;
    if (++taken >= 3) {
      console.Line();
      console.Line("Creating " + command.library);
      return CommandResult::Failed(DosResult::Fail(kDosFileExists, "create", command.library));
    }
  }
  if (locked.error() == kDosNotRegularFile) {
    console.Line();
    console.Line(command.library + " is not a regular file.");
    return CommandResult::Refused();
  }
  if (locked.error() == kDosFileNotFound || locked.error() == kDosPathNotFound) {
    console.Line();
    console.Line("Unable to open " + command.library);
    return CommandResult::Refused();
  }
  // Any other failure of the open is the command's own open failing: where
  // nothing of that name exists, a directory search failed, and that is the
  // failure, never taken for a missing library.
  if (!locked.ok() && !AnythingNamed(path)) {
    console.Line();
    return CommandResult::Failed(locked.At("open", command.library));
  }
  if (entry->changes_library) {
    RemoveStaleTempFiles(DirectoryOf(path));
  }
  if (entry->extracts) {
    RemoveStaleTempFiles("");
  }
  return entry->run(console, command, library.is_open() ? &library : nullptr);
}

CommandResult RunVault(Console& console, std::span<const std::string> args) {
  console.Line(kVaultBanner);
  std::optional<VaultCommandLine> command = ParseVaultCommandLine(args);
  if (!command) {
    ShowVaultUsage(console);
    return CommandResult::Refused();
  }
  return RunCommand(console, *command);
}

}  // namespace px
