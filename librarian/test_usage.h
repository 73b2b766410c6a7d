#pragma once

#include <string_view>

// The banner and the usage text pxvault prints, byte for byte (CR LF line
// ends), for the librarian's unit tests and its end-to-end tests alike.
namespace px::testing {

inline constexpr std::string_view kVaultBannerLine = "PIXELLARY Library Manager 1.1\r\n";

// What follows the banner when the command line is not accepted.
inline constexpr std::string_view kVaultUsage =
    "\r\n"
    "Usage : PXVAULT [options] [libfile] [iconfiles]\r\n"
    "\r\n"
    "Sample: PXVAULT -a library.lib icon1<.icn>+icon2<.icn>+. . .iconN<.icn>\r\n"
    "\r\n"
    "Options\r\n"
    "    -a      add icons to library\r\n"
    "    -d      delete icons from library\r\n"
    "    -v,-l   view or list a directory of icons within library\r\n"
    "    -e      extract icons from library\r\n"
    "    -x      extract and remove icons from the library\r\n";

}  // namespace px::testing
