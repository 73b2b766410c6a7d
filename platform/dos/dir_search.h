#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_result.h"

// The DOS directory search: find-first / find-next with attribute selection.
namespace px {

// DOS attribute bits as the directory search reports and selects them.
enum DosAttribute : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

// What the search reports of an entry: its name and the attributes that
// select it (directory; system for a host entry that is neither file nor
// directory; archive for a file; hidden for a name that starts with '.').
// Read-only and the size are not looked up: the listing does not tell them,
// and it would take a stat of every name.
struct DirEntry {
  std::string name;  // the bare host name, no directory part
  uint8_t attributes = 0;
};

// True when name matches the DOS wildcard pattern (both bare names): the FCB
// rules of find-first, without regard to case. Fields are as long as the
// names need, so long host names are never cut into the name of another file.
bool WildcardMatch(std::string_view pattern, std::string_view name);
// True when the name holds a DOS wildcard, '*' or '?'.
bool HasWildcards(std::string_view pattern);

// Find-first / find-next over the directory part of pattern (the current
// directory when it has none), in the host's order sorted by name, with the
// attribute selection of the mask. "." and ".." are reported for a mask with
// kAttrDirectory, as DOS does outside the root. kDosFileNotFound or
// kDosPathNotFound when nothing matches, at the place "find PATTERN".
DosResult FindFiles(std::string_view pattern, uint8_t attribute_mask,
                    std::vector<DirEntry>* entries);

// The directory search over many patterns, each directory read once: its
// entries are listed, with the kind of each as the listing gives it, at the
// first search in it and kept, and a plain name (a pattern without
// wildcards) is looked up among them by key instead of matched against every
// one. Only a name whose kind the listing leaves open (a link, or a file
// system that does not tell) costs a stat. Entries made or removed after that
// first search are not seen.
class DirectorySearch {
 public:
  // As FindFiles.
  DosResult Find(std::string_view pattern, uint8_t attribute_mask, std::vector<DirEntry>* entries);

 private:
  struct Listed {
    std::string name;
    unsigned char type = 0;  // the listing's d_type: DT_UNKNOWN when it does not tell
  };
  struct Listing {
    int error = kDosPathNotFound;  // kDosOk once the directory was read
    std::string dir;               // the directory part as resolved
    std::vector<Listed> names;     // in name order
    bool indexed = false;
    std::unordered_multimap<std::string, size_t> by_key;  // into names
  };
  Listing& ListingOf(const std::string& given_dir);
  static void IndexListing(Listing& listing);
  std::map<std::string, Listing> listings_;  // by directory part as given
};

// True when the directory search finds the name (a pattern or a plain name)
// with the attribute mask 3Fh: directories, hidden and system entries count.
bool FileExists(std::string_view name);

// True when PATH names an existing entry that is not a directory.
bool IsExistingNonDirectory(const std::string& path);

}  // namespace px
