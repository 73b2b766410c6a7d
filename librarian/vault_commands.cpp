#include "librarian/vault_commands.h"

#include <sys/stat.h>

#include <iostream>

#include "iconfile/library_header.h"
#include "librarian/add_command.h"
#include "librarian/delete_command.h"
#include "librarian/extract_command.h"
#include "librarian/list_command.h"
#include "platform/file_lock.h"
#include "platform/pending_file.h"
#include "platform/temp_files.h"
#include "screenkit/text/text.h"

namespace px {

void ShowUsage(Console& console) {
  console.Line();
  console.Line("Usage : PXVAULT [options] [libfile] [iconfiles]");
  console.Line();
  console.Line("Sample: PXVAULT -a library.lib icon1<.icn>+icon2<.icn>+. . .iconN<.icn>");
  console.Line();
  console.Line("Options");
  console.Line("    -a      add icons to library");
  console.Line("    -d      delete icons from library");
  console.Line("    -v,-l   view or list a directory of icons within library");
  console.Line("    -e      extract icons from library");
  console.Line("    -x      extract and remove icons from the library");
}

namespace {

bool ChangesLibrary(VaultOption option) {
  return option == VaultOption::kAdd || option == VaultOption::kDelete ||
         option == VaultOption::kExtractRemove;
}

bool AnythingNamed(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string DirectoryOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// A new library of no members, put in place only where no file is: a run
// that made one meanwhile wins (kDosFileExists), and its library is used.
int CreateEmptyLibrary(const std::string& path) {
  PendingFile pending;
  if (int error = pending.BeginResolved(path); error != kDosOk) return error;
  if (int error = pending.file().WriteExact(LibraryHeader::New().Serialize()); error != kDosOk)
    return error;
  return pending.Commit(/*replace=*/false);
}

}  // namespace

CommandResult RunCommand(Console& console, const CommandLine& command) {
  const std::string path = ResolveName(command.library);
  const LockMode mode = ChangesLibrary(command.option) ? LockMode::kExclusive : LockMode::kShared;
  // Held for the whole command: the library, and the rebuild's temporary
  // file beside it, are this run's alone until it ends.
  FileLock lock;
  bool created = false;
  int taken = 0;
  int error = kDosOk;
  while (true) {
    error = lock.Acquire(path, mode, [&] {
      std::cerr << "pxvault: " << command.library << " is in use by another run; waiting\n";
    });
    const bool missing = error == kDosFileNotFound || error == kDosPathNotFound;
    if (!missing || command.option != VaultOption::kAdd) break;
    error = CreateEmptyLibrary(path);
    // Another run created it first. A name that stays taken but cannot be
    // opened (a symbolic link to nowhere) is not waited for without end.
    if (error == kDosFileExists && ++taken < 3) continue;
    if (error != kDosOk) {
      console.Line();
      console.Line("Creating " + command.library);
      return CommandResult::Failed(DosResult::Fail(error, "create", command.library));
    }
    created = true;
  }
  if (error == kDosNotRegularFile) {
    console.Line();
    console.Line(command.library + " is not a regular file.");
    return CommandResult::Refused();
  }
  if (error == kDosFileNotFound || error == kDosPathNotFound) {
    console.Line();
    console.Line("Unable to open " + command.library);
    return CommandResult::Refused();
  }
  // Any other failure of the open is the command's own open failing: where
  // nothing of that name exists, a directory search failed, and that is the
  // failure, never taken for a missing library.
  if (error != kDosOk && !AnythingNamed(path)) {
    console.Line();
    return CommandResult::Failed(DosResult::Fail(error, "open", command.library));
  }
  if (ChangesLibrary(command.option)) {
    RemoveStaleTempFiles(DirectoryOf(path));
  }
  if (command.option == VaultOption::kExtract || command.option == VaultOption::kExtractRemove) {
    RemoveStaleTempFiles("");
  }
  switch (command.option) {
    case VaultOption::kAdd: return AddIcons(console, command, created);
    case VaultOption::kDelete: return DeleteIcons(console, command);
    case VaultOption::kList: return ListIcons(console, command);
    case VaultOption::kExtract: return ExtractIcons(console, command);
    case VaultOption::kExtractRemove: return ExtractAndRemoveIcons(console, command);
  }
  return CommandResult::Done();
}

CommandResult RunVault(Console& console, std::span<const std::string> args) {
  console.Line(kVaultBanner);
  std::optional<CommandLine> command = ParseCommandLine(args);
  if (!command) {
    ShowUsage(console);
    return CommandResult::Refused();
  }
  return RunCommand(console, *command);
}

}  // namespace px
