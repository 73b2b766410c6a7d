/*
 * Copies rectangles of the screen into memory blocks and back, in the pixel layout of the current
 * mode. A caller asks ImageSize for the byte count, gives GetImage a buffer of at least that size
 * for the same corners, and later hands the block to PutImage in a mode of the same layout. A
 * block holds width - 1 and height - 1 as 16-bit words, then the encoded rows, then a zero word.
 * Refused calls set the shared result to grError.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos/little_endian.h"
#include "screenkit/graph/graph.h"
#include "screenkit/graph/graph_detail.h"
#include "screenkit/graph/image_block.h"

namespace px {
namespace {

constexpr size_t kMaxImageBytes = 0xFFFF;

}  // namespace

using graph_detail::Clamp16;

unsigned Graph::ImageSize(int x1, int y1, int x2, int y2) {
  RequireInit();
  const int width = std::abs(Clamp16(x2) - Clamp16(x1)) + 1;
  const int height = std::abs(Clamp16(y2) - Clamp16(y1)) + 1;
  const size_t size = ImageBlockSize(s_.mode->layout, width, height);
  if (size > kMaxImageBytes) {
    s_.result = grError;
    return 0;
  }
  return static_cast<unsigned>(size);
}

void Graph::GetImage(int x1, int y1, int x2, int y2, uint8_t* bitmap) {
  RequireInit();
  const auto [ax1, ay1, ax2, ay2] = ScreenArea(x1, y1, x2, y2);
  const int width = ax2 - ax1 + 1;
  const int height = ay2 - ay1 + 1;
  const PixelLayout layout = s_.mode->layout;
  const size_t size = ImageBlockSize(layout, width, height);
  // The size is checked before the first write, so a refused capture leaves the buffer untouched.
  if (size > kMaxImageBytes) {
    s_.result = grError;
    return;
  }

  PutU16(bitmap, static_cast<uint16_t>(width - 1));
  PutU16(bitmap + 2, static_cast<uint16_t>(height - 1));
  const Screen& screen = machine_.screen();
  // The part of each row that lies on the screen; the rest reads colour 0.
  const int on_x1 = std::max(ax1, 0);
  const int on_x2 = std::min(ax2, screen.width() - 1);
  const size_t row_bytes = ImageRowBytes(layout, width);
  // The copy below fills the same columns in each row, so those off the screen keep this 0.
  std::vector<uint8_t> pixels(static_cast<size_t>(width), 0);
  uint8_t* out = bitmap + kImageHeaderBytes;
  for (int y = ay1; y <= ay2; ++y, out += row_bytes) {
    // When the area lies wholly beside the screen, on_x1 exceeds on_x2 and the copy's length could
    // be negative.
    if (y >= 0 && y < screen.height() && on_x1 <= on_x2) {
      std::memcpy(pixels.data() + (on_x1 - ax1), screen.Row(y) + on_x1, on_x2 - on_x1 + 1);
    } else {
      std::fill(pixels.begin(), pixels.end(), 0);
    }
    EncodeImageRow(layout, pixels.data(), width, out);
  }
  PutU16(out, 0);  // the reserved word
}

void Graph::PutImage(int x, int y, const uint8_t* bitmap, int op) {
  RequireInit();
  if (op < CopyPut || op > NotPut) {
    s_.result = grError;
    return;
  }
  const int ax = s_.viewport.x1 + Clamp16(x);
  const int ay = s_.viewport.y1 + Clamp16(y);
  const Area a = ClipArea();
  // An image that starts left of or above the area is dropped whole; one that runs past the right
  // or bottom is cut.
  if (ax < a.x1 || ay < a.y1 || ax > a.x2 || ay > a.y2) return;

  const int width = GetU16(bitmap) + 1;
  const int height = GetU16(bitmap + 2) + 1;
  const int shown_width = std::min(width, a.x2 - ax + 1);
  const int shown_height = std::min(height, a.y2 - ay + 1);
  const PixelLayout layout = s_.mode->layout;
  const size_t row_bytes = ImageRowBytes(layout, width);
  const uint8_t mask = static_cast<uint8_t>(s_.mode->colors - 1);
  Screen& screen = machine_.screen();
  std::vector<uint8_t> pixels(static_cast<size_t>(width));
  const uint8_t* in = bitmap + kImageHeaderBytes;
  for (int r = 0; r < shown_height; ++r, in += row_bytes) {
    // The whole stored row is decoded even when it is cut, so the buffer needs width entries, not
    // shown_width.
    DecodeImageRow(layout, in, width, pixels.data());
    uint8_t* dst = screen.Row(ay + r) + ax;
    const uint8_t* src = pixels.data();
    switch (op) {
      case CopyPut:
        for (int i = 0; i < shown_width; ++i) dst[i] = src[i] & mask;
        break;
      case XORPut:
        for (int i = 0; i < shown_width; ++i) dst[i] = (dst[i] ^ src[i]) & mask;
        break;
      case OrPut:
        for (int i = 0; i < shown_width; ++i) dst[i] = (dst[i] | src[i]) & mask;
        break;
      case AndPut:
        for (int i = 0; i < shown_width; ++i) dst[i] = dst[i] & src[i] & mask;
        break;
      case NotPut:
        // The ~ works on an int and sets its high bits too; the mask drops them, so 0b1010 becomes
        // 0b0101 with 16 colours.
        for (int i = 0; i < shown_width; ++i) dst[i] = ~src[i] & mask;
        break;
    }
  }
  screen.Touch({ax, ay, shown_width, shown_height});
}

}  // namespace px
