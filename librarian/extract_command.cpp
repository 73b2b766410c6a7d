#include "librarian/extract_command.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "librarian/delete_command.h"
#include "librarian/library_reader.h"
#include "librarian/library_rebuild.h"
#include "librarian/member_name.h"
#include "platform/pending_file.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

bool SameFile(std::string_view a, std::string_view b) {
  std::error_code error;
  return std::filesystem::equivalent(ResolveName(a), ResolveName(b), error);
}

// Why a member may not be written to the file its name gives, or null.
const char* Refusal(const std::string& name, const std::string& library) {
  if (!PlainFileName(name)) return "not a plain file name";
  if (UpperCase(name) == kTemporaryLibrary) return "the name of the temporary library";
  if (SameFile(name, library)) return "it would overwrite the library";
  return nullptr;
}

DosResult WriteMember(const std::string& name, const LibraryMember& member,
                      const std::vector<uint8_t>& image) {
  PendingFile file;
  if (int error = file.Begin(name); error != kDosOk) return DosResult::Fail(error, "create", name);
  if (int error = file.file().WriteExact(member.head); error != kDosOk) {
    return DosResult::Fail(error, "write", name);
  }
  if (int error = file.file().WriteExact(image); error != kDosOk) {
    return DosResult::Fail(error, "write", name);
  }
  if (int error = file.Commit(); error != kDosOk) return DosResult::Fail(error, "close", name);
  return DosResult::Done();
}

}  // namespace

CommandResult ExtractIcons(Console& console, const CommandLine& command,
                           std::vector<ExtractedMember>* extracted) {
  console.Line();
  LibraryReader library(command.library);
  if (DosResult status = library.Open(command.library); !status.ok()) {
    if (status.error() == kDosFormatInvalid) return RefuseNonLibrary(console, command.library);
    return CommandResult::Failed(status);
  }
  LibraryMember member;
  std::vector<uint8_t> image;
  while (!library.AtEnd()) {
    if (DosResult status = library.NextMember(&member); !status.ok())
      return CommandResult::Failed(status);
    std::string name = member.name();
    if (!NameRequested(command.icons, name)) {
      if (DosResult status = library.SkipImage(); !status.ok())
        return CommandResult::Failed(status);
      continue;
    }
    if (const char* refusal = Refusal(name, command.library)) {
      console.Line("Not extracting " + QuotedName(name) + ": " + refusal + ".");
      if (DosResult status = library.SkipImage(); !status.ok())
        return CommandResult::Failed(status);
      continue;
    }
    if (DosResult status = library.ReadImage(&image); !status.ok())
      return CommandResult::Failed(status);
    console.Text("Extracting " + console.Shown(name) + " . . .");
    console.Return();
    if (DosResult status = WriteMember(name, member, image); !status.ok()) {
      return CommandResult::Failed(status);
    }
    console.Line();
    if (extracted != nullptr) extracted->push_back({member.index, name});
  }
  if (DosResult status = library.Close(); !status.ok()) return CommandResult::Failed(status);
  return CommandResult::Done();
}

CommandResult ExtractAndRemoveIcons(Console& console, const CommandLine& command) {
  std::vector<ExtractedMember> extracted;
  CommandResult result = ExtractIcons(console, command, &extracted);
  if (result.exit_code != 0 || !result.failure.ok()) return result;
  // Of two members of one name, the later one's bytes are in the file.
  std::map<std::string, int> on_disk;
  for (const ExtractedMember& member : extracted) on_disk[member.name] = member.index;
  std::vector<int> removable;
  for (const ExtractedMember& member : extracted) {
    if (on_disk[member.name] == member.index) {
      removable.push_back(member.index);
    } else {
      console.Line("Keeping " + console.Shown(member.name) + " in " + command.library +
                   ": a later member of that name was extracted over its file.");
    }
  }
  return DeleteMembers(console, command.library, [&](const LibraryMember& member) {
    return std::binary_search(removable.begin(), removable.end(), member.index) &&
           NameRequested(command.icons, member.name());
  });
}

}  // namespace px
