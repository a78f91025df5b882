// Palette PNG writing and reading through libpng.
#include "cv_headless_png.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "machine/render.h"

namespace {

// Stores a picture as a 4-bit palette PNG and loads one back as one byte per pixel, so palette
// indices rather than colours make the trip. In both functions a libpng error jumps back to the
// setjmp test, which frees the libpng structs and returns false, while File closes an opened
// stream on every return.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool write_index_png(const char* path, const uint8_t* pixels, int width, int height) {
  File f(std::fopen(path, "wb"));
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Has to be armed before the calls below, since a libpng error in them lands here with a nonzero
  // setjmp result.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {tms_palette[i].r, tms_palette[i].g, tms_palette[i].b};
  png_set_PLTE(png, info, palette, 16);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_set_packing(png);  // one index per byte in, two per byte in the file
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(pixels + y * width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing brings out a late write error, such as a full disk; the closer ignores what fclose
  // returns.
  return std::fflush(f.get()) == 0;
}

bool read_index_png(const char* path, int width, int height, std::vector<uint8_t>& pixels) {
  File f(std::fopen(path, "rb"));
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  // Tested before pixels is touched: the loop below takes height rows of width bytes in a single
  // pass.
  bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
            png_get_image_width(png, info) == static_cast<png_uint_32>(width) &&
            png_get_image_height(png, info) == static_cast<png_uint_32>(height) &&
            png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
  if (ok) {
    // Spreads packed indices to one per byte, so a 4-bit pair 0x1F becomes 1 and 15.
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_read_update_info(png, info);
    pixels.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) png_read_row(png, pixels.data() + y * width, nullptr);
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}
