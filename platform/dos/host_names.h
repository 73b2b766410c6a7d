#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/dos_result.h"

// Files and folders by their host names, outside the DOS rules (no case
// folding, no link rule, private modes): what a program keeps for the user
// and its checks of a name. Every call that makes, opens, reads, writes,
// flushes, renames or removes goes through Host() (host_files.h).
namespace px {

enum class HostKind { kNothing, kRegularFile, kDirectory, kOther };
struct HostPathInfo {
  HostKind kind = HostKind::kNothing;
  int64_t modified_ns = 0;
};
// What path names, symbolic links followed (a link to nothing is nothing).
HostPathInfo LookUpPath(const std::string& path);
// What the name itself is: a symbolic link is kOther.
HostPathInfo LookUpName(const std::string& path);

// The names in dir but "." and "..", in the host's order.
DosResult ListHostDirectory(const std::string& dir, std::vector<std::string>* names);

// Makes dir and its missing parents, each with mode 0700.
DosResult MakeHostDirectories(const std::string& dir);

// Reads a whole file of at most limit bytes, a symbolic link at the name not
// followed; a longer file is kDosFormatInvalid.
DosResult ReadHostFile(const std::string& path, size_t limit, std::vector<uint8_t>* bytes);

// Writes bytes to temp (mode 0600, held by this run until it is renamed: a
// stale one of that name, held by no run, is replaced), flushes it and
// renames it over path, then flushes the folder: a reader finds the old file
// or the new one, never a part, and nothing of temp is left after a failure.
DosResult ReplaceHostFile(const std::string& path, const std::string& temp,
                          std::span<const uint8_t> bytes);

// Removes the file; done when it is gone or never was.
DosResult RemoveHostFile(const std::string& path);

}  // namespace px
