#pragma once

#include <optional>
#include <string>

// The process as the host's file system sees it: its current directory, its
// id (which names its temporary files), and whether its standard handles are
// terminals (DOS's IOCTL "get device information" on handles 1 and 2).
namespace px {

// Makes dir the current directory: nothing, or what failed as the host tells
// it, naming dir ("DIR: No such file or directory").
[[nodiscard]] std::optional<std::string> ChangeDirectory(const std::string& dir);
// The current directory's absolute path; nothing when it cannot be told.
std::optional<std::string> CurrentDirectory();

long ThisProcessId();

bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

}  // namespace px
