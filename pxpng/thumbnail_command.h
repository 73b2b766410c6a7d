#pragma once

#include <span>
#include <string_view>

#include "pxpng/report.h"

// pxpng thumbnail [--size=N] FILE OUT.png: the picture a file manager shows
// for an ICS file, an ICN file or an icon library (the freedesktop thumbnailer
// runs it with the size it wants, the input and the output). An icon is
// enlarged by the largest whole number that keeps it within N pixels (at
// least once); a library gives a small sheet of its first members, without
// labels, enlarged the same way. A file with any fault gives no output.
namespace px {

inline constexpr int kThumbnailDefaultSize = 128;
inline constexpr size_t kThumbnailMembers = 9;  // a sheet of 3 x 3 at most

// args after the command word; returns the exit code: 0 written, 1 the file
// could not be done (nothing written), 2 a wrong command line.
int RunThumbnail(std::span<const std::string_view> args, PngStreams& streams);

}  // namespace px
