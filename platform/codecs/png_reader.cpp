#include "platform/codecs/png_reader.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"

namespace px {

uint32_t RgbaPicture::At(int x, int y) const {
  const size_t at = static_cast<size_t>(y) * width + x;
  if (indexed()) return palette[indexes[at]] & 0xFFFFFF;
  const uint8_t* p = &rgba[at * 4];
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

uint8_t RgbaPicture::AlphaAt(int x, int y) const {
  const size_t at = static_cast<size_t>(y) * width + x;
  if (indexed()) return static_cast<uint8_t>(palette[indexes[at]] >> 24);
  return rgba[at * 4 + 3];
}

namespace {

constexpr size_t kChunkLimit = size_t{1} << 20;
// The largest file read: room for a picture of the largest side in 16-bit
// RGBA stored without compression.
constexpr uint64_t kFileLimit = uint64_t{64} << 20;
const char* const kTooMuchData = "the image data goes on past the picture";

struct Source {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

// Everything a decoding needs, kept outside the frame that libpng's error
// jump leaves (see RunDecoder).
struct DecodeJob {
  Source source;
  int max_side = 0;
  std::optional<std::string> error;
  RgbaPicture picture;
  std::vector<png_bytep> rows;
};

void ReadBytes(png_structp png, png_bytep data, size_t length) {
  auto* job = static_cast<DecodeJob*>(png_get_io_ptr(png));
  Source& source = job->source;
  if (source.bytes.size() - source.at < length) png_error(png, "the file is cut short");
  std::copy_n(source.bytes.begin() + source.at, length, data);
  source.at += length;
}

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The bytes the image data inflates to for the picture of an IHDR chunk:
// each row of each pass its filter byte and its packed pixels. 0 for a
// header libpng will refuse.
uint64_t InflatedSize(const uint8_t* ihdr) {
  const uint64_t width = BigEndian32(ihdr);
  const uint64_t height = BigEndian32(ihdr + 4);
  const int depth = ihdr[8];
  const int colour_type = ihdr[9];
  const int channels = colour_type == 2 ? 3 : colour_type == 4 ? 2 : colour_type == 6 ? 4 : 1;
  const uint64_t bits = static_cast<uint64_t>(depth) * channels;
  const auto rows = [&](uint64_t w, uint64_t h) {
    return w == 0 ? 0 : h * (1 + (w * bits + 7) / 8);
  };
  if (ihdr[12] == 0) return rows(width, height);
  // Adam7: each pass's first column and row, and its steps.
  static constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  uint64_t size = 0;
  for (const auto& pass : kPass) {
    const auto count = [](uint64_t n, int start, int step) {
      return n > static_cast<uint64_t>(start) ? (n - start + step - 1) / step : 0;
    };
    size += rows(count(width, pass[0], pass[2]), count(height, pass[1], pass[3]));
  }
  return size;
}

// True when the image data of a whole PNG inflates past its picture's size.
// Only that is judged, and only as far as the picture's size and one byte:
// any other fault is libpng's to name. (libpng itself inflates the surplus
// to its end before it refuses it.)
bool DataPastPicture(std::span<const uint8_t> png, int max_side) {
  constexpr size_t kSignature = 8;
  constexpr size_t kIhdrLength = 13;
  if (png.size() < kSignature + 8 + kIhdrLength || BigEndian32(&png[kSignature]) != kIhdrLength ||
      std::memcmp(&png[kSignature + 4], "IHDR", 4) != 0) {
    return false;
  }
  const uint8_t* ihdr = &png[kSignature + 8];
  const auto side = static_cast<uint32_t>(max_side);
  if (BigEndian32(ihdr) > side || BigEndian32(ihdr + 4) > side) return false;
  const uint64_t expected = InflatedSize(ihdr);
  if (expected == 0) return false;
  std::vector<uint8_t> out(static_cast<size_t>(expected) + 1);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  int status = Z_OK;
  for (size_t at = kSignature; status == Z_OK && stream.avail_out > 0 && png.size() - at >= 12;) {
    const size_t length = BigEndian32(&png[at]);
    if (length > png.size() - at - 12) break;
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) {
      stream.next_in = const_cast<Bytef*>(&png[at + 8]);
      stream.avail_in = static_cast<uInt>(length);
      while (status == Z_OK && stream.avail_in > 0 && stream.avail_out > 0) {
        status = inflate(&stream, Z_NO_FLUSH);
      }
    }
    at += length + 12;
  }
  const bool past = stream.total_out > expected;
  inflateEnd(&stream);
  return past;
}

[[noreturn]] void JumpOnError(png_structp png, png_const_charp message) {
  auto* job = static_cast<DecodeJob*>(png_get_error_ptr(png));
  // libpng's own word for a little data past the picture, said as ours.
  if (!job->error) {
    job->error = std::strstr(message, "Too much image data") != nullptr ? kTooMuchData : message;
  }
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

// The palette with its tRNS alphas; false, with the error set, for an index
// past it.
bool TakePalette(png_structp png, png_infop info, DecodeJob* job) {
  png_colorp palette = nullptr;
  int palette_size = 0;
  png_get_PLTE(png, info, &palette, &palette_size);
  png_bytep alphas = nullptr;
  int alpha_count = 0;
  png_color_16p unused = nullptr;
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
    png_get_tRNS(png, info, &alphas, &alpha_count, &unused);
  }
  RgbaPicture& picture = job->picture;
  for (int i = 0; i < palette_size; ++i) {
    const uint32_t alpha = i < alpha_count ? alphas[i] : 255;
    picture.palette.push_back((alpha << 24) | (uint32_t{palette[i].red} << 16) |
                              (uint32_t{palette[i].green} << 8) | palette[i].blue);
  }
  const auto past = std::find_if(picture.indexes.begin(), picture.indexes.end(),
                                 [&](uint8_t index) { return index >= palette_size; });
  if (past == picture.indexes.end()) return true;
  const size_t at = static_cast<size_t>(past - picture.indexes.begin());
  job->error = "pixel (" + Number(at % picture.width) + ", " + Number(at / picture.width) +
               ") is palette entry " + Number(*past) + ", past the palette of " +
               Number(palette_size) + " colours";
  return false;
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
  std::vector<uint8_t>& target = indexed ? picture.indexes : picture.rgba;
  target.resize(row_bytes * height);
  job->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = target.data() + y * row_bytes;
  png_read_image(png, job->rows.data());
  if (indexed && !TakePalette(png, info, job)) return false;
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
    result.error = job.error.value_or("libpng cannot start");
    return result;
  }
  result.picture = std::move(job.picture);
  return result;
}

}  // namespace

PngReadResult DecodePng(std::span<const uint8_t> png, int max_side) {
  if (DataPastPicture(png, max_side)) return {{}, kTooMuchData};
  DecodeJob job;
  job.source.bytes = png;
  job.max_side = max_side;
  return Decode(job);
}

PngReadResult ReadPngFile(const std::string& file, int max_side) {
  PngReadResult result;
  DosFile in;
  if (DosResult opened = in.OpenRead(file); !opened.ok()) {
    const int error = opened.error();
    result.error = error == kDosFileNotFound
                       ? "no such file"
                       : "cannot be opened (DOS error " + std::to_string(error) + ")";
    return result;
  }
  // A regular file in one read of the size its open found; a device until
  // its end.
  std::vector<uint8_t> bytes;
  DosResult read;
  if (in.regular()) {
    if (in.opened_size() > kFileLimit) {
      result.error = "larger than 64 MB, more than any picture of at most " + Number(max_side) +
                     " x " + Number(max_side) + " pixels needs";
      return result;
    }
    bytes.resize(in.opened_size());
    size_t count = 0;
    read = in.Read(bytes, &count);
    bytes.resize(count);
  } else {
    bytes.resize(kFileLimit);
    size_t count = 0;
    read = in.Read(bytes, &count);
    bytes.resize(count);
  }
  if (!read.ok()) {
    result.error = "the file cannot be read";
    return result;
  }
  return DecodePng(bytes, max_side);
}

}  // namespace px
