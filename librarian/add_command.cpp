#include "librarian/add_command.h"

#include <sys/stat.h>

#include <string>
#include <utility>

#include "iconfile/icon_files.h"
#include "iconfile/library_header.h"
#include "librarian/block_writer.h"
#include "librarian/library_appender.h"
#include "platform/dir_search.h"
#include "platform/dos_file.h"
#include "platform/little_endian.h"
#include "platform/pending_file.h"

namespace px {

DosResult ReadIconFile(std::string_view name, std::vector<uint8_t>* bytes, IconFileState* state) {
  DosFile file;
  // Opening first and asking the directory search only when that fails
  // answers as the search would, without a directory scan per file.
  if (int error = file.OpenRead(name); error != kDosOk) {
    // Only an open that found no file means a missing one; a directory search
    // that failed is that failure.
    if (error == kDosFileNotFound || error == kDosPathNotFound) {
      *state = IconFileState::kMissing;
      return DosResult::Done();
    }
    struct stat st;
    if (stat(ResolveName(name).c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      *state = IconFileState::kNotRegular;
      return DosResult::Done();
    }
    return DosResult::Fail(error, "open", name);
  }
  if (!file.regular()) {
    *state = IconFileState::kNotRegular;
    return DosResult::Done();
  }
  const uint64_t size = file.opened_size();
  *state = IconFileState::kNotIcn;
  if (size < kIcnHeaderSize || size >= kMemberSizeLimit) return DosResult::Done();
  // The header and the image in one read; the header says whether it is all.
  bytes->resize(size);
  if (int error = file.ReadExact(*bytes); error != kDosOk) {
    return DosResult::Fail(error, "read", name);
  }
  if (kIcnHeaderSize + GetU32(&(*bytes)[43]) != size) return DosResult::Done();
  if (int error = file.Close(); error != kDosOk) return DosResult::Fail(error, "close", name);
  *state = IconFileState::kWhole;
  return DosResult::Done();
}

CommandResult AddIcons(Console& console, const VaultCommandLine& command, bool created) {
  const std::string& name = command.library;
  LibraryAppender library(name);
  console.Line();
  console.Line((created ? "Creating " : "Updating ") + name);
  if (DosResult status = library.Open(name); !status.ok()) {
    if (status.error() == kDosFormatInvalid) return RefuseNonLibrary(console, name);
    if (status.error() == kDosForeignLink) return RefuseForeignLink(console, name);
    return CommandResult::Failed(status);
  }
  console.Line();
  std::vector<uint8_t> bytes;
  for (const std::string& icon : command.icons) {
    IconFileState state = IconFileState::kMissing;
    if (DosResult status = ReadIconFile(icon, &bytes, &state); !status.ok()) {
      // The file exists, so it is announced before the open or read that failed.
      console.Line("Adding " + icon + ". . .");
      return CommandResult::Failed(status);
    }
    if (state == IconFileState::kMissing) {
      console.Line("File " + icon + " does not exist.");
    } else if (state == IconFileState::kNotRegular) {
      console.Line("File " + icon + " is not a regular file; not added.");
    } else if (state == IconFileState::kNotIcn) {
      console.Line("File " + icon + " is not an ICN file; not added.");
    } else if (library.Full()) {
      console.Line("File " + icon + " not added: " + name + " already holds 65535 icons.");
    } else {
      console.Line("Adding " + icon + ". . .");
      if (DosResult status = library.Append(bytes); !status.ok())
        return CommandResult::Failed(status);
    }
  }
  if (DosResult status = library.Finish(); !status.ok()) return CommandResult::Failed(status);
  return CommandResult::Done();
}

std::optional<CommandResult> AddIconsToNewLibrary(Console& console, const VaultCommandLine& command,
                                                  const std::string& path) {
  const std::string& name = command.library;
  std::vector<std::string> lines;  // shown once the library is in place
  bool begun = false;
  auto show = [&] {
    console.Line();
    console.Line("Creating " + name);
    if (!begun) return;
    console.Line();
    for (const std::string& line : lines) console.Line(line);
  };
  auto fail = [&](DosResult status) {
    show();
    return CommandResult::Failed(std::move(status));
  };
  PendingFile pending;
  DosFile& file = pending.file();
  LibraryHeader header = LibraryHeader::New();
  if (int error = pending.BeginResolved(path); error != kDosOk) {
    if (error != kDosForeignLink) return fail(DosResult::Fail(error, "create", name));
    console.Line();
    return RefuseForeignLink(console, name);
  }
  BlockWriter writer(file);
  if (int error = writer.Write(header.Serialize()); error != kDosOk)
    return fail(DosResult::Fail(error, "create", name));
  begun = true;
  std::optional<DosResult> failure;
  std::vector<uint8_t> bytes;
  for (const std::string& icon : command.icons) {
    IconFileState state = IconFileState::kMissing;
    if (DosResult status = ReadIconFile(icon, &bytes, &state); !status.ok()) {
      lines.push_back("Adding " + icon + ". . .");
      failure = status;
      break;
    }
    if (state == IconFileState::kMissing) {
      lines.push_back("File " + icon + " does not exist.");
    } else if (state == IconFileState::kNotRegular) {
      lines.push_back("File " + icon + " is not a regular file; not added.");
    } else if (state == IconFileState::kNotIcn) {
      lines.push_back("File " + icon + " is not an ICN file; not added.");
    } else if (header.member_count >= kMaxMemberCount) {
      lines.push_back("File " + icon + " not added: " + name + " already holds 65535 icons.");
    } else {
      lines.push_back("Adding " + icon + ". . .");
      if (int error = writer.Write(bytes); error != kDosOk) {
        failure = DosResult::Fail(error, "write", name);
        break;
      }
      ++header.member_count;
    }
  }
  // The count goes over the header; after a failure the library has no
  // members and nothing after its header.
  const uint16_t count = failure ? 0 : header.member_count;
  header.member_count = count;
  int error = writer.Flush();
  if (error == kDosOk && (count != 0 || failure)) error = file.Seek(0);
  if (error == kDosOk && (count != 0 || failure)) error = file.WriteExact(header.Serialize());
  if (error == kDosOk && failure) error = file.Truncate();
  if (error == kDosOk) error = pending.Commit(/*replace=*/false);
  if (failure) return fail(*failure);
  if (error == kDosFileExists) return std::nullopt;
  if (error != kDosOk) return fail(DosResult::Fail(error, "create", name));
  show();
  return CommandResult::Done();
}

}  // namespace px
