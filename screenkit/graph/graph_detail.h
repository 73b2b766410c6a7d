#pragma once

#include <algorithm>

// Shared by the files of the graphics layer.
namespace px::graph_detail {

// Coordinates are signed 16-bit on the old machine; wider values saturate, so
// no sum of a coordinate and a viewport origin can overflow.
inline int Clamp16(int v) { return std::clamp(v, -32768, 32767); }

}  // namespace px::graph_detail
