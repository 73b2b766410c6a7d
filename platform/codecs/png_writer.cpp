#include "platform/codecs/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>

#include "platform/dos/dos_error.h"
#include "platform/dos/pending_file.h"

namespace px {
namespace {

// What one encoding needs, made ready before libpng is entered, so that no
// object with a destructor lives in the frame that libpng's error jump leaves.
struct EncodeJob {
  const IndexedPicture* picture;
  std::vector<uint8_t> pixels;  // every row, one index a byte
  std::vector<png_color> palette;
  std::vector<png_text> texts;
  std::vector<uint8_t> row;
  std::vector<uint8_t> out;
  size_t zbuffer_bytes = 0;
  int mem_level = 8;
};

void AppendBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp /*png*/) {}

[[noreturn]] void JumpOnError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }

void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// libpng reports an error by a long jump back to the setjmp below; only plain
// values live in this frame. False on a libpng error.
bool RunEncoder(png_structp png, png_infop info, EncodeJob* job) {
  if (setjmp(png_jmpbuf(png))) return false;
  const IndexedPicture& picture = *job->picture;
  png_set_write_fn(png, &job->out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), picture.bit_depth, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, job->palette.data(), static_cast<int>(job->palette.size()));
  if (!job->texts.empty()) {
    png_set_text(png, info, job->texts.data(), static_cast<int>(job->texts.size()));
  }
  // Palette indexes compress best unfiltered.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_buffer_size(png, job->zbuffer_bytes);
  png_set_compression_level(png, Z_BEST_COMPRESSION);
  png_set_compression_mem_level(png, job->mem_level);
  png_write_info(png, info);
  // One index a byte in the rows given; libpng packs them to the bit depth.
  if (picture.bit_depth < 8) png_set_packing(png);
  const size_t width = job->row.size();
  for (int y = 0; y < picture.height; ++y) {
    // libpng packs the row in place.
    std::copy_n(job->pixels.begin() + static_cast<std::ptrdiff_t>(y * width), width,
                job->row.begin());
    png_write_row(png, job->row.data());
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

int BitDepthFor(size_t palette_size) {
  if (palette_size <= 2) return 1;
  if (palette_size <= 4) return 2;
  if (palette_size <= 16) return 4;
  return 8;
}

std::vector<uint8_t> EncodeIndexedPng(const IndexedPicture& picture, const PngRowSource& rows) {
  const int depth = picture.bit_depth;
  if (picture.width < 1 || picture.height < 1 || picture.palette.empty() ||
      picture.palette.size() > 256 || (depth != 1 && depth != 2 && depth != 4 && depth != 8) ||
      picture.palette.size() > (size_t{1} << depth)) {
    return {};
  }
  EncodeJob job;
  job.picture = &picture;
  // Each row asked for once; the encodings below all read them here.
  const size_t width = static_cast<size_t>(picture.width);
  job.pixels.resize(width * static_cast<size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    uint8_t* row = job.pixels.data() + y * width;
    rows(y, row);
    if (std::any_of(row, row + width,
                    [&](uint8_t index) { return index >= picture.palette.size(); })) {
      return {};
    }
  }
  for (uint32_t rgb : picture.palette) {
    job.palette.push_back({static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                           static_cast<png_byte>(rgb)});
  }
  for (const PngText& text : picture.texts) {
    png_text chunk{};
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = const_cast<char*>(text.keyword.c_str());
    chunk.text = const_cast<char*>(text.text.c_str());
    chunk.text_length = text.text.size();
    job.texts.push_back(chunk);
  }
  job.row.resize(static_cast<size_t>(picture.width));
  // Room for the whole compressed picture in one IDAT chunk, up to 1 MB.
  const size_t raw_bytes =
      (static_cast<size_t>(picture.width) * depth / 8 + 2) * static_cast<size_t>(picture.height);
  job.zbuffer_bytes = std::clamp<size_t>(raw_bytes, 1024, size_t{1} << 20);

  // zlib's best level, with match tables that just hold the picture (up to
  // their usual size): on varied icons at scales 1 to 16 this gave the bytes
  // of the best of eight settings (levels 6 and 9, tables of 1 to 8, the
  // filtered strategy) at an eighth of the work.
  job.mem_level = 1;
  while (job.mem_level < 8 && (size_t{1} << (job.mem_level + 6)) < raw_bytes) ++job.mem_level;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  const bool done = info != nullptr && RunEncoder(png, info, &job);
  png_destroy_write_struct(&png, &info);
  if (!done) return {};
  return std::move(job.out);
}

std::vector<uint8_t> EncodeIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                                      std::span<const uint32_t> palette) {
  if (width < 1 || height < 1 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return {};
  }
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.palette = palette;
  picture.bit_depth = 8;
  return EncodeIndexedPng(picture, [&](int y, uint8_t* row) {
    const auto from = pixels.subspan(static_cast<size_t>(y) * width, width);
    std::copy(from.begin(), from.end(), row);
  });
}

std::vector<uint8_t> EncodeScreenPng(const Screen& screen) {
  if (!screen.graphics()) return {};
  return EncodeIndexedPng(screen.width(), screen.height(), screen.pixels(), screen.palette());
}

DosResult WritePngBytes(const std::string& file, std::span<const uint8_t> png) {
  PendingFile pending;
  if (DosResult begun = pending.BeginResolved(file); !begun.ok()) return begun;
  if (DosResult written = pending.file().WriteExact(png); !written.ok()) return written;
  return pending.Commit();
}

DosResult WritePng(const std::string& file, const Screen& screen) {
  const std::vector<uint8_t> png = EncodeScreenPng(screen);
  if (png.empty()) return DosResult::Fail(kPngInvalidData, "write", file);
  return WritePngBytes(file, png);
}

DosResult WritePng(const std::string& file, int width, int height, std::span<const uint8_t> pixels,
                   std::span<const uint32_t> palette) {
  const std::vector<uint8_t> png = EncodeIndexedPng(width, height, pixels, palette);
  if (png.empty()) return DosResult::Fail(kPngInvalidData, "write", file);
  return WritePngBytes(file, png);
}

}  // namespace px
