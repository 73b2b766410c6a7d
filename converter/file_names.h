#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The converter's file name table: what its command-line patterns name, as
// the directory search finds it.
namespace px {

// The directory search's mask: read-only, hidden, system, volume label,
// directory and archive entries as well as plain files.
constexpr uint8_t kSearchEverything = 0x3F;

struct FileEntry {
  std::string directory;  // the pattern's directory part: empty, or ending in '/'
  std::string name;       // the bare name as the search found it

  // The name to open: relative to the current directory unless the pattern
  // had a directory part.
  std::string path() const { return directory + name; }
};

// A pattern the search found no entry for, with its DOS error number.
struct UnmatchedPattern {
  std::string pattern;
  int error = 0;
};

struct FileNameTable {
  std::vector<FileEntry> entries;  // in argument order, each pattern's in search order
  std::vector<UnmatchedPattern> unmatched;
};

// Expands each pattern in turn (a plain name or DOS wildcards, with an
// optional directory part) into the table. Entries that are not files
// (directories with "." and "..", volume labels, devices and pipes) are left
// out, whether a pattern or a name of its own found them; a pattern whose
// search found no entry at all goes to unmatched.
FileNameTable ExpandFileNames(std::span<const std::string> patterns);

// What a message says of a pattern that matched nothing: the pattern (an
// empty one as "") and why, as "NONE.ICS: no file matches".
std::string UnmatchedLine(const UnmatchedPattern& unmatched);

// The ICN file made from an entry: its bare name up to the first ".", or all
// of it when it has none, followed by ".ICN".
std::string IcnFileName(std::string_view bare_name);

}  // namespace px
