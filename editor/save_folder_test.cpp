/*
 * Runs FolderInTitle over a table of start folder, current folder and home directory, and compares
 * the exact title suffix.
 */
#include "editor/save_folder.h"

#include <gtest/gtest.h>

namespace px {
namespace {

TEST(SaveFolderTest, TheTitleNamesAFolderOtherThanTheStartOne) {
  struct Case {
    SaveFolder folder;
    const char* home;
    const char* shown;
  };
  // The home directory matches whole path components only, so /home/anna is not under /home/ann.
  // Its trailing slash is ignored, and "" or "/" shortens nothing.
  const Case cases[] = {
      {{"/home/ann", "/home/ann"}, "/home/ann", ""},
      {{"/home/ann", "/home/ann/icons"}, "/home/ann", " (~/icons)"},
      {{"/home/ann/icons", "/home/ann"}, "/home/ann/", " (~)"},
      {{"/home/ann", "/home/anna/icons"}, "/home/ann", " (/home/anna/icons)"},
      {{"/", "/srv/art"}, "", " (/srv/art)"},
      {{"/srv", "/srv/art"}, "/", " (/srv/art)"},
      {{"/home/ann", ""}, "/home/ann", ""},  // the folder cannot be told
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderInTitle(c.folder, c.home), c.shown) << c.folder.current;
  }
}

}  // namespace
}  // namespace px
