/*
 * Builds the folder part of a title, with the home directory shortened to "~", or nothing while
 * the current folder is unset or still the starting one.
 */
#include "editor/save_folder.h"

namespace px {
namespace {

// path with a leading home directory written as "~".
std::string ShortPath(std::string_view path, std::string_view home) {
  while (home.size() > 1 && home.ends_with('/')) home.remove_suffix(1);
  if (home.size() > 1 && path.starts_with(home)) {
    // What follows home must be empty or start with a slash: with home /home/u, the path
    // /home/user stays whole.
    const std::string_view rest = path.substr(home.size());
    if (rest.empty() || rest.starts_with('/')) return "~" + std::string(rest);
  }
  return std::string(path);
}

}  // namespace

std::string FolderInTitle(const SaveFolder& folder, std::string_view home) {
  if (folder.current.empty() || folder.current == folder.start) return "";
  return " (" + ShortPath(folder.current, home) + ")";
}

}  // namespace px
