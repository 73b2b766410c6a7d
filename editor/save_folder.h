#pragma once

#include <string>
#include <string_view>

// The folder Save writes into (the current directory), as the window's title
// names it. A launched editor or an opened file can make it one the user never
// chose; the title then says where the icon goes.
namespace px {

// Where the editor was started and where Save writes now (absolute paths; ""
// where the host could not tell).
struct SaveFolder {
  std::string start;
  std::string current;
};

// "" while Save writes into the folder the editor was started in; otherwise
// " (FOLDER)", the home directory shown as "~" ("~/icons").
std::string FolderInTitle(const SaveFolder& folder, std::string_view home);

}  // namespace px
