#include "platform/codecs/png_reader.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"

namespace px {

uint32_t RgbaPicture::At(int x, int y) const {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

uint8_t RgbaPicture::AlphaAt(int x, int y) const {
  return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3];
}

namespace {

constexpr size_t kChunkLimit = size_t{1} << 20;

// Where the bytes come from: a buffer, or a file read as libpng asks.
struct Source {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  DosFile* file = nullptr;
};

// Everything a decoding needs, kept outside the frame that libpng's error
// jump leaves (see RunDecoder).
struct DecodeJob {
  Source source;
  int max_side = 0;
  std::string error;
  RgbaPicture picture;
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
};

void ReadBytes(png_structp png, png_bytep data, size_t length) {
  auto* job = static_cast<DecodeJob*>(png_get_io_ptr(png));
  Source& source = job->source;
  if (source.file != nullptr) {
    size_t count = 0;
    if (source.file->Read(std::span<uint8_t>(data, length), &count) != kDosOk) {
      png_error(png, "the file cannot be read");
    }
    if (count < length) png_error(png, "the file is cut short");
    return;
  }
  if (source.bytes.size() - source.at < length) png_error(png, "the file is cut short");
  std::copy_n(source.bytes.begin() + source.at, length, data);
  source.at += length;
}

[[noreturn]] void JumpOnError(png_structp png, png_const_charp message) {
  auto* job = static_cast<DecodeJob*>(png_get_error_ptr(png));
  if (job->error.empty()) job->error = message;
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// libpng's own memory: rows, chunks, the inflate state, never a whole picture.
// A chunk that claims more than the limit is refused here even where libpng
// itself would only warn about it.
png_voidp LimitedMalloc(png_structp /*png*/, png_alloc_size_t size) {
  return size > 2 * kChunkLimit ? nullptr : std::malloc(size);
}

void LimitedFree(png_structp /*png*/, png_voidp block) { std::free(block); }

std::string Number(size_t n) { return std::to_string(n); }

// Palette indexes (one a byte) to RGBA through the palette and its tRNS
// alphas. False, with the error set, for an index past the palette.
bool ExpandPalette(png_structp png, png_infop info, DecodeJob* job) {
  png_colorp palette = nullptr;
  int palette_size = 0;
  png_get_PLTE(png, info, &palette, &palette_size);
  png_bytep alphas = nullptr;
  int alpha_count = 0;
  png_color_16p unused = nullptr;
  if (png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_get_tRNS(png, info, &alphas, &alpha_count, &unused);
  }
  RgbaPicture& picture = job->picture;
  picture.rgba.resize(job->pixels.size() * 4);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const size_t at = static_cast<size_t>(y) * picture.width + x;
      const int index = job->pixels[at];
      if (index >= palette_size) {
        job->error = "pixel (" + Number(x) + ", " + Number(y) + ") is palette entry " +
                     Number(index) + ", past the palette of " + Number(palette_size) + " colours";
        return false;
      }
      uint8_t* out = &picture.rgba[at * 4];
      out[0] = palette[index].red;
      out[1] = palette[index].green;
      out[2] = palette[index].blue;
      out[3] = index < alpha_count ? alphas[index] : 255;
    }
  }
  return true;
}

// libpng reports an error by a long jump back to the setjmp below; only plain
// values live in this frame, the rest is in the job.
bool RunDecoder(png_structp png, png_infop info, DecodeJob* job) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, job, ReadBytes);
  png_set_chunk_malloc_max(png, kChunkLimit);
  // What libpng would pass over with a warning (a chunk too large, a checksum
  // that does not match in an ancillary chunk) refuses the file.
  png_set_benign_errors(png, 0);
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (width > static_cast<png_uint_32>(job->max_side) ||
      height > static_cast<png_uint_32>(job->max_side)) {
    job->error = Number(width) + " x " + Number(height) + " pixels is larger than " +
                 Number(job->max_side) + " x " + Number(job->max_side);
    return false;
  }
  const int colour_type = png_get_color_type(png, info);
  const bool indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
  if (indexed) {
    png_set_packing(png);  // one index a byte
  } else {
    png_set_expand(png);  // gray of 1, 2, 4 bits to 8; tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  RgbaPicture& picture = job->picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  const size_t row_bytes = png_get_rowbytes(png, info);
  if (row_bytes != static_cast<size_t>(width) * (indexed ? 1 : 4)) {
    png_error(png, "unexpected row layout");
  }
  std::vector<uint8_t>& target = indexed ? job->pixels : picture.rgba;
  target.resize(row_bytes * height);
  job->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = target.data() + y * row_bytes;
  png_read_image(png, job->rows.data());
  if (indexed && !ExpandPalette(png, info, job)) return false;
  png_read_end(png, info);

  png_textp texts = nullptr;
  int text_count = 0;
  png_get_text(png, info, &texts, &text_count);
  for (int i = 0; i < text_count; ++i) {
    const size_t length = texts[i].compression >= PNG_ITXT_COMPRESSION_NONE ? texts[i].itxt_length
                                                                            : texts[i].text_length;
    picture.texts.push_back({texts[i].key, std::string(texts[i].text, length)});
  }
  return true;
}

PngReadResult Decode(DecodeJob& job) {
  PngReadResult result;
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &job, JumpOnError,
                                             IgnoreWarning, nullptr, LimitedMalloc, LimitedFree);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  const bool done = info != nullptr && RunDecoder(png, info, &job);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!done) {
    result.error = job.error.empty() ? "libpng cannot start" : job.error;
    return result;
  }
  result.picture = std::move(job.picture);
  return result;
}

}  // namespace

PngReadResult DecodePng(std::span<const uint8_t> png, int max_side) {
  DecodeJob job;
  job.source.bytes = png;
  job.max_side = max_side;
  return Decode(job);
}

PngReadResult ReadPngFile(const std::string& file, int max_side) {
  DosFile in;
  if (int error = in.OpenRead(file); error != kDosOk) {
    PngReadResult result;
    result.error = error == kDosFileNotFound
                       ? "no such file"
                       : "cannot be opened (DOS error " + std::to_string(error) + ")";
    return result;
  }
  DecodeJob job;
  job.source.file = &in;
  job.max_side = max_side;
  return Decode(job);
}

}  // namespace px
