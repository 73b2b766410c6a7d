#include "librarian/add_command.h"

#include <functional>
#include <string>
#include <utility>

#include "iconfile/icon_files.h"
#include "iconfile/library_header.h"
#include "librarian/block_writer.h"
#include "librarian/library_appender.h"
#include "platform/dos/dir_search.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/host_names.h"
#include "platform/dos/little_endian.h"
#include "platform/dos/pending_file.h"

namespace px {

DosResult ReadIconFile(std::string_view name, std::vector<uint8_t>* bytes, IconFileState* state) {
  DosFile file;
  // Opening first and asking the directory search only when that fails
  // answers as the search would, without a directory scan per file.
  if (DosResult opened = file.OpenRead(name); !opened.ok()) {
    const int error = opened.error();
    // Only an open that found no file means a missing one; a directory search
    // that failed is that failure. A wildcard names what the directory search
    // finds: when that is anything, the name exists and its open failed.
    const bool not_found = error == kDosFileNotFound || error == kDosPathNotFound;
    if (not_found && !(HasWildcards(name) && FileExists(name))) {
      *state = IconFileState::kMissing;
      return DosResult::Done();
    }
    const HostKind kind = LookUpPath(ResolveName(name)).kind;
    if (kind != HostKind::kNothing && kind != HostKind::kRegularFile) {
      *state = IconFileState::kNotRegular;
      return DosResult::Done();
    }
    return opened;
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
  if (DosResult read = file.ReadExact(*bytes); !read.ok()) return read;
  if (kIcnHeaderSize + GetU32(&(*bytes)[43]) != size) return DosResult::Done();
  if (DosResult closed = file.Close(); !closed.ok()) return closed;
  *state = IconFileState::kWhole;
  return DosResult::Done();
}

namespace {

// The lines of an add after its heading, held until the members they
// announce are written: the files are read and appended ahead of the writes
// that carry them, and a member whose bytes never reached the library must
// not be reported added. After a failed write the last line shown is the
// "Adding" line of the member that write was to carry.
class AddLines {
 public:
  void Line(std::string line) { lines_.push_back({std::move(line), 0}); }
  // The "Adding" line of a member whose bytes end end bytes into the writes.
  void Member(const std::string& icon, uint64_t end) {
    lines_.push_back({"Adding " + icon + ". . .", end});
  }
  void ShowAll(Console& console) const { ShowWritten(console, UINT64_MAX); }
  // The lines up to the first member that ends past written.
  void ShowWritten(Console& console, uint64_t written) const {
    for (const auto& [line, end] : lines_) {
      console.Line(line);
      if (end > written) return;
    }
  }

 private:
  std::vector<std::pair<std::string, uint64_t>> lines_;  // member end, or 0
};

// The line of a file that is not added, or the empty text for a whole ICN file.
std::string NotAdded(const std::string& icon, IconFileState state, bool full,
                     const std::string& library) {
  switch (state) {
    case IconFileState::kMissing: return "File " + icon + " does not exist.";
    case IconFileState::kNotRegular: return "File " + icon + " is not a regular file; not added.";
    case IconFileState::kNotIcn: return "File " + icon + " is not an ICN file; not added.";
    case IconFileState::kWhole: break;
  }
  if (full) return "File " + icon + " not added: " + library + " already holds 65535 icons.";
  return {};
}

// The walk over the icon files that both adds make, new library or old: each
// file read and its line noted (why it is not added, or the "Adding" line of
// a member, held until the writes reach its end), each whole ICN file handed
// to append. It stops at a file that cannot be read, whose "Adding" line is
// noted last (*read_failed then true), or at an append that fails.
// *appended counts the bytes appended, from where the writes begin.
DosResult AddMembers(const VaultCommandLine& command, const std::function<bool()>& full,
                     const std::function<DosResult(const std::vector<uint8_t>&)>& append,
                     AddLines& lines, uint64_t* appended, bool* read_failed) {
  std::vector<uint8_t> bytes;
  for (const std::string& icon : command.icons) {
    IconFileState state = IconFileState::kMissing;
    if (DosResult status = ReadIconFile(icon, &bytes, &state); !status.ok()) {
      // The file exists, so it is announced before the open or read that failed.
      lines.Line("Adding " + icon + ". . .");
      *read_failed = true;
      return status;
    }
    if (std::string line = NotAdded(icon, state, full(), command.library); !line.empty()) {
      lines.Line(std::move(line));
      continue;
    }
    *appended += bytes.size();
    lines.Member(icon, *appended);
    if (DosResult status = append(bytes); !status.ok()) return status;
  }
  return DosResult::Done();
}

}  // namespace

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
  AddLines lines;
  uint64_t appended = 0;
  // A failed write shows the lines of the members written before it and the
  // line of the member it was to carry.
  auto failed_write = [&](DosResult status) {
    lines.ShowWritten(console, library.written());
    return CommandResult::Failed(std::move(status));
  };
  bool read_failed = false;
  DosResult added = AddMembers(
      command, [&] { return library.Full(); },
      [&](const std::vector<uint8_t>& bytes) { return library.Append(bytes); }, lines, &appended,
      &read_failed);
  if (!added.ok()) {
    if (!read_failed) return failed_write(added);
    lines.ShowAll(console);
    return CommandResult::Failed(added);
  }
  if (DosResult status = library.Finish(); !status.ok()) {
    if (library.written() < appended) return failed_write(status);
    lines.ShowAll(console);
    return CommandResult::Failed(status);
  }
  lines.ShowAll(console);
  return CommandResult::Done();
}

namespace {

// A file that could not be read stops the run with a library of no members,
// as an add to a library made first would leave it: the count goes over the
// header and nothing stays after it. Where that cannot be done, no library is
// left; the failure reported is the read's.
void KeepEmptyLibrary(PendingFile& pending) {
  DosFile& file = pending.file();
  if (file.Seek(0).ok() && file.WriteExact(LibraryHeader::New().Serialize()).ok() &&
      file.Truncate().ok()) {
    pending.Commit(/*replace=*/false).Ignore();
  }
}

}  // namespace

std::optional<CommandResult> AddIconsToNewLibrary(Console& console, const VaultCommandLine& command,
                                                  const std::string& path) {
  const std::string& name = command.library;
  AddLines lines;  // shown once the library is in place
  bool begun = false;
  auto heading = [&] {
    console.Line();
    console.Line("Creating " + name);
    if (begun) console.Line();
  };
  PendingFile pending;
  DosFile& file = pending.file();
  LibraryHeader header = LibraryHeader::New();
  auto fail = [&](DosResult status) {
    heading();
    return CommandResult::Failed(std::move(status));
  };
  if (DosResult created = pending.BeginResolved(path); !created.ok()) {
    if (created.error() != kDosForeignLink) return fail(created.At("create", name));
    console.Line();
    return RefuseForeignLink(console, name);
  }
  BlockWriter writer(file);
  // A write that fails leaves no library: the temporary file goes with
  // pending, and the lines end at the member that write was to carry.
  auto failed_write = [&](const DosResult& written) {
    heading();
    lines.ShowWritten(console, writer.written());
    return CommandResult::Failed(written.At("write", name));
  };
  uint64_t appended = kLibraryHeaderSize;
  if (DosResult written = writer.Write(header.Serialize()); !written.ok()) {
    return failed_write(written);
  }
  begun = true;
  bool read_failed = false;
  const DosResult added = AddMembers(
      command, [&] { return header.member_count >= kMaxMemberCount; },
      [&](const std::vector<uint8_t>& bytes) {
        DosResult written = writer.Write(bytes);
        if (written.ok()) ++header.member_count;
        return written;
      },
      lines, &appended, &read_failed);
  if (!added.ok() && !read_failed) return failed_write(added);
  const std::optional<DosResult> read_failure =
      read_failed ? std::optional<DosResult>(added) : std::nullopt;
  if (DosResult flushed = writer.Flush(); !flushed.ok()) return failed_write(flushed);
  if (read_failure) {
    KeepEmptyLibrary(pending);
    heading();
    lines.ShowAll(console);
    return CommandResult::Failed(*read_failure);
  }
  if (header.member_count != 0) {
    if (DosResult sought = file.Seek(0); !sought.ok()) return fail(sought.At("seek", name));
    if (DosResult written = file.WriteExact(header.Serialize()); !written.ok()) {
      return failed_write(written);
    }
  }
  const DosResult committed = pending.Commit(/*replace=*/false);
  if (committed.error() == kDosFileExists) return std::nullopt;
  if (!committed.ok()) return fail(committed.At("create", name));
  heading();
  lines.ShowAll(console);
  return CommandResult::Done();
}

}  // namespace px
