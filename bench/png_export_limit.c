/* The least a crash-safe ICS-to-PNG converter does, on libpng: for each ICS
 * file named, read it in one read, draw its cells at scale 1 as a 4-bit
 * indexed PNG in the 16 EGA/VGA colours (filter none, zlib level 9, Title
 * and Description text chunks), write it to a temporary file in DIR, flush
 * it, rename it over DIR/NAME.png; one flush of DIR at the end.
 *
 *   png_export_limit DIR FILE.ICS...
 *
 * ICS layout: width, height (int16 LE); description (length byte, 25
 * characters); 50 x 50 colour numbers, column by column.
 */
#include <fcntl.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const unsigned kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct buffer {
  unsigned char* data;
  size_t size, room;
};

static void append(png_structp png, png_bytep data, size_t length) {
  struct buffer* out = png_get_io_ptr(png);
  if (out->size + length > out->room) {
    out->room = (out->size + length) * 2;
    out->data = realloc(out->data, out->room);
  }
  memcpy(out->data + out->size, data, length);
  out->size += length;
}

static void no_flush(png_structp png) { (void)png; }

static int encode(const unsigned char* ics, const char* name, struct buffer* out) {
  const int width = ics[0] | ics[1] << 8, height = ics[2] | ics[3] << 8;
  if (width < 2 || width > 50 || height < 2 || height > 50) return -1;
  char description[26] = {0};
  memcpy(description, ics + 5, ics[4] > 25 ? 25 : ics[4]);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return -1;
  }
  png_set_write_fn(png, out, append, no_flush);
  png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i].red = kPalette[i] >> 16;
    palette[i].green = kPalette[i] >> 8;
    palette[i].blue = kPalette[i];
  }
  png_set_PLTE(png, info, palette, 16);
  png_text texts[2];
  memset(texts, 0, sizeof texts);
  texts[0].compression = texts[1].compression = PNG_TEXT_COMPRESSION_NONE;
  texts[0].key = "Title";
  texts[0].text = (char*)name;
  texts[0].text_length = strlen(name);
  texts[1].key = "Description";
  texts[1].text = description;
  texts[1].text_length = strlen(description);
  png_set_text(png, info, texts, description[0] ? 2 : 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_set_packing(png);
  unsigned char row[50];
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) row[c] = ics[30 + c * 50 + r];
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* dir = argv[1];
  struct buffer out = {0};
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    unsigned char ics[2530];
    int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
    if (fd < 0 || read(fd, ics, sizeof ics) != (ssize_t)sizeof ics) {
      failed = 1;
      if (fd >= 0) close(fd);
      continue;
    }
    close(fd);
    const char* base = strrchr(argv[i], '/');
    base = base ? base + 1 : argv[i];
    char name[256], target[4096], temp[4096];
    snprintf(name, sizeof name, "%.*s", (int)(strcspn(base, ".")), base);
    snprintf(target, sizeof target, "%s/%s.png", dir, name);
    snprintf(temp, sizeof temp, "%s/.%s.png.%d.tmp", dir, name, (int)getpid());
    out.size = 0;
    if (encode(ics, name, &out) != 0) {
      failed = 1;
      continue;
    }
    fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, out.data, out.size) != (ssize_t)out.size || fdatasync(fd) != 0 ||
        close(fd) != 0 || rename(temp, target) != 0) {
      failed = 1;
      unlink(temp);
    }
  }
  int dfd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0 || fsync(dfd) != 0) failed = 1;
  if (dfd >= 0) close(dfd);
  free(out.data);
  return failed;
}
