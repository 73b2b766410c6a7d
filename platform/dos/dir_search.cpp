#include "platform/dos/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/private/dos_path.h"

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
    if (p != '?' && AsciiUpper(p) != AsciiUpper(name[i])) return false;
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

namespace {

// The key a name is looked up by: both fields upper-cased, without their
// trailing blanks. A pattern without wildcards matches only names of its own
// key (the match itself still decides).
std::string LookupKey(std::string_view name) {
  auto [name_field, ext_field] = Fields(name);
  auto trimmed = [](std::string_view field) {
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    return field;
  };
  std::string key;
  for (char c : trimmed(name_field)) key += AsciiUpper(c);
  key += '\0';
  for (char c : trimmed(ext_field)) key += AsciiUpper(c);
  return key;
}

// The attributes of a name of the listing of dir: the kind from the
// listing's file type where it tells one, else (a link, or a file system that
// does not say) from a stat, which follows a link to what it names; nothing
// when that is gone.
std::optional<uint8_t> AttributesOf(const std::string& dir, const std::string& name,
                                    unsigned char type) {
  if (type == DT_UNKNOWN || type == DT_LNK) {
    struct stat st;
    if (stat((dir + name).c_str(), &st) != 0) return std::nullopt;
    type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_FIFO;
  }
  uint8_t attributes = type == DT_DIR   ? kAttrDirectory
                       : type == DT_REG ? kAttrArchive
                                        : kAttrSystem;
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= kAttrHidden;
  return attributes;
}

}  // namespace

bool HasWildcards(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

DirectorySearch::Listing& DirectorySearch::ListingOf(const std::string& given_dir) {
  auto [at, fresh] = listings_.try_emplace(given_dir);
  Listing& listing = at->second;
  if (!fresh) return listing;
  listing.dir = given_dir.empty() ? given_dir : ResolveName(given_dir);
  DIR* d = opendir(listing.dir.empty() ? "." : listing.dir.c_str());
  if (d == nullptr) {
    listing.error =
        errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : DosErrorFromErrno(errno);
    return listing;
  }
  listing.error = kDosOk;
  while (dirent* entry = readdir(d)) listing.names.push_back(Listed{entry->d_name, entry->d_type});
  closedir(d);
  std::sort(listing.names.begin(), listing.names.end(),
            [](const Listed& a, const Listed& b) { return a.name < b.name; });
  return listing;
}

void DirectorySearch::IndexListing(Listing& listing) {
  if (listing.indexed) return;
  listing.by_key.reserve(listing.names.size());
  for (size_t i = 0; i < listing.names.size(); ++i) {
    listing.by_key.emplace(LookupKey(listing.names[i].name), i);
  }
  listing.indexed = true;
}

DosResult DirectorySearch::Find(std::string_view pattern, uint8_t attribute_mask,
                                std::vector<DirEntry>* entries) {
  entries->clear();
  auto [given_dir, base] = SplitPath(pattern);
  Listing& listing = ListingOf(given_dir);
  // A directory that is there but cannot be listed is that failure, not an
  // empty search.
  if (listing.error != kDosOk) return DosResult::Fail(listing.error, "find", pattern);
  // The names that may match, in name order: a plain name's few by its key,
  // a pattern's all.
  std::vector<size_t> candidates;
  if (HasWildcards(base)) {
    candidates.resize(listing.names.size());
    for (size_t i = 0; i < candidates.size(); ++i) candidates[i] = i;
  } else {
    IndexListing(listing);
    auto [first, last] = listing.by_key.equal_range(LookupKey(base));
    for (auto it = first; it != last; ++it) candidates.push_back(it->second);
    std::sort(candidates.begin(), candidates.end());
  }
  const uint8_t selecting = kAttrHidden | kAttrSystem | kAttrDirectory;
  for (size_t i : candidates) {
    const Listed& listed = listing.names[i];
    if (!WildcardMatch(base, listed.name)) continue;
    std::optional<uint8_t> attributes = AttributesOf(listing.dir, listed.name, listed.type);
    // Normal files always; hidden, system and directory entries only when the
    // mask holds all of their bits.
    if (!attributes || (*attributes & selecting & ~attribute_mask) != 0) continue;
    entries->push_back(DirEntry{listed.name, *attributes});
  }
  return DosResult::From(entries->empty() ? kDosFileNotFound : kDosOk, "find", pattern);
}

DosResult FindFiles(std::string_view pattern, uint8_t attribute_mask,
                    std::vector<DirEntry>* entries) {
  return DirectorySearch().Find(pattern, attribute_mask, entries);
}

bool FileExists(std::string_view name) {
  std::vector<DirEntry> entries;
  return FindFiles(name, 0x3F, &entries).ok();
}

bool IsExistingNonDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace px
