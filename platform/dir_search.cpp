#include "platform/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"

namespace px {

using namespace dos_path;

namespace {

// Splits a bare name into the FCB's name and extension fields at its last
// dot; "." and ".." are names without an extension.
std::pair<std::string_view, std::string_view> Fields(std::string_view name) {
  if (name == "." || name == "..") return {name, {}};
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// One field of the FCB comparison: '*' matches the rest of the field, '?'
// any character or the blank padding, anything else itself without regard
// to case; the name's field is blank-padded to the pattern's length.
bool FieldMatch(std::string_view pattern, std::string_view name) {
  size_t i = 0;
  for (; i < pattern.size(); ++i) {
    char p = pattern[i];
    if (p == '*') return true;
    if (i >= name.size()) {
      if (p != '?' && p != ' ') return false;
      continue;
    }
    if (p != '?' && Upper(p) != Upper(name[i])) return false;
  }
  return i >= name.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty() || name.empty()) return false;
  auto [pattern_name, pattern_ext] = Fields(pattern);
  auto [name_name, name_ext] = Fields(name);
  return FieldMatch(pattern_name, name_name) && FieldMatch(pattern_ext, name_ext);
}

int FindFiles(std::string_view pattern, uint8_t attribute_mask, std::vector<DirEntry>* entries) {
  entries->clear();
  auto [given_dir, base] = SplitPath(pattern);
  const std::string dir = given_dir.empty() ? given_dir : ResolveName(given_dir);
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  // A directory that is there but cannot be listed is that failure, not an
  // empty search.
  if (d == nullptr)
    return errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : DosErrorFromErrno(errno);
  const uint8_t selecting = kAttrHidden | kAttrSystem | kAttrDirectory;
  while (dirent* entry = readdir(d)) {
    std::string_view name(entry->d_name);
    if (!WildcardMatch(base, name)) continue;
    std::string path = dir + std::string(name);
    struct stat st;
    if (stat(path.c_str(), &st) != 0) continue;
    DirEntry found;
    found.name = std::string(name);
    if (S_ISDIR(st.st_mode)) {
      found.attributes = kAttrDirectory;
    } else {
      found.attributes = S_ISREG(st.st_mode) ? kAttrArchive : kAttrSystem;
      found.size = static_cast<uint64_t>(st.st_size);
    }
    if (name.size() > 1 && name[0] == '.' && name != "..") found.attributes |= kAttrHidden;
    if (!S_ISDIR(st.st_mode) && ReadOnly(st)) found.attributes |= kAttrReadOnly;
    // Normal files always; hidden, system and directory entries only when the
    // mask holds all of their bits.
    if ((found.attributes & selecting & ~attribute_mask) != 0) continue;
    entries->push_back(std::move(found));
  }
  closedir(d);
  std::sort(entries->begin(), entries->end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries->empty() ? kDosFileNotFound : kDosOk;
}

bool FileExists(std::string_view name) {
  std::vector<DirEntry> entries;
  return FindFiles(name, 0x3F, &entries) == kDosOk;
}

}  // namespace px
