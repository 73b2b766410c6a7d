#include "converter/file_names.h"

#include "platform/dos/dir_search.h"
#include "platform/dos/dos_error.h"

namespace px {
namespace {

// Only files are converted. On this host the search reports entries that are
// not regular files (devices, pipes, sockets) as system entries: opening one
// could block or read endlessly.
constexpr uint8_t kNotAFile = kAttrDirectory | kAttrVolume | kAttrSystem;

std::string DirectoryPart(std::string_view pattern) {
  size_t slash = pattern.rfind('/');
  return slash == std::string_view::npos ? std::string()
                                         : std::string(pattern.substr(0, slash + 1));
}

}  // namespace

FileNameTable ExpandFileNames(std::span<const std::string> patterns) {
  FileNameTable table;
  // One search for all of them: a shell's expansion of a wildcard gives
  // thousands of names in one directory, read once.
  DirectorySearch search;
  std::vector<DirEntry> found;
  for (const std::string& pattern : patterns) {
    // A name the shell took from a wildcard is one argument of its own: the
    // directory or pipe it names is skipped as the quoted pattern would skip
    // it, and only a search that found no entry at all leaves it unmatched.
    if (DosResult searched = search.Find(pattern, kSearchEverything, &found); !searched.ok()) {
      table.unmatched.push_back(UnmatchedPattern{pattern, searched.error()});
      continue;
    }
    const std::string directory = DirectoryPart(pattern);
    for (DirEntry& entry : found) {
      if ((entry.attributes & kNotAFile) != 0) continue;
      table.entries.push_back(FileEntry{directory, std::move(entry.name)});
    }
  }
  return table;
}

std::string UnmatchedLine(const UnmatchedPattern& unmatched) {
  std::string line = unmatched.pattern.empty() ? "\"\"" : unmatched.pattern;
  switch (unmatched.error) {
    case kDosFileNotFound: return line + ": no file matches";
    case kDosPathNotFound: return line + ": no such directory";
    case kDosAccessDenied: return line + ": its directory cannot be read";
    default:
      return line + ": the directory search failed (DOS error " + std::to_string(unmatched.error) +
             ")";
  }
}

std::string IcnFileName(std::string_view bare_name) {
  return std::string(bare_name.substr(0, bare_name.find('.'))) + ".ICN";
}

}  // namespace px
