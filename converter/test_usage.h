#pragma once

#include <string_view>

// The usage text reglyph prints, byte for byte (CR LF line ends), for the
// converter's unit tests and its end-to-end tests alike.
namespace px::testing {

inline constexpr std::string_view kReglyphUsage =
    "REGLYPH Icon Converter version 1.0\r\n"
    "\r\n"
    "Usage: REGLYPH <filename>\r\n"
    "\r\n"
    "Notes:\r\n"
    "\r\n"
    "This program will convert source file icons to ICN files that will work\r\n"
    "with your machine's graphics card.  For instance, an ICN file that was\r\n"
    "created on a CGA will not display correctly on an EGA or VGA, but EGA\r\n"
    "and VGA ICN files will display fine on either and EGA or VGA screen\r\n"
    "\r\n"
    "FILENAME can be a single file or contain wildcard information\r\n";

}  // namespace px::testing
