// Helpers of the picture tests: 16-bit surfaces in the screen's format,
// PNG files of any kind made straight with libpng, and a private directory.
#pragma once

#include <SDL.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Surfaces made here have the 5-6-5 layout, and px() reads and writes them a pixel at a time.
// write_test_png() and read_rgb() use libpng directly, so the code under test is checked against
// an independent writer and reader. PictureDir supplies the paths and deletes everything under
// them when it goes out of scope.
inline SDL_Surface* make_565(int w, int h) {
  return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
}

// The pitch counts bytes, so the row is found on a byte pointer before the cast to 16-bit pixels.
// Coordinates aren't checked, and the reference is good only while the surface lives.
inline uint16_t& px(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

inline void fill_surface(SDL_Surface* s, uint16_t v) {
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) px(s, x, y) = v;
}

// A PNG of the given colour type and depth; sample(x, y, channel) gives
// each sample (palette index for palette images, whose palette maps index
// i to (i, 255 - i, i / 2)).
template <typename Sample>
void write_test_png(const std::string& path, int w, int h, int colour_type, int depth,
                    Sample sample) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, depth, colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colour_type == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[256];
    for (int i = 0; i < 256; ++i)
      palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                    static_cast<png_byte>(i / 2)};
    // A palette may not have more entries than the depth can index: 16 at four bits, 256 at eight.
    png_set_PLTE(png, info, palette, 1 << depth);
  }
  png_write_info(png, info);
  const int channels = colour_type == PNG_COLOR_TYPE_RGB          ? 3
                       : colour_type == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                  : 1;
  // Two bytes per sample is what 16-bit pictures need; the smaller depths use only the front of
  // the row.
  std::vector<png_byte> row(static_cast<size_t>(w) * channels * 2 + 8);
  for (int y = 0; y < h; ++y) {
    // Samples of less than a byte are merged with OR below, so bits of the previous row must be
    // gone.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < channels; ++c) {
        const int v = sample(x, y, c);
        const int i = x * channels + c;
        if (depth == 16) {
          // PNG stores 16-bit samples with the high byte first.
          row[2 * i] = static_cast<png_byte>(v >> 8);
          row[2 * i + 1] = static_cast<png_byte>(v);
        } else if (depth == 8) {
          row[i] = static_cast<png_byte>(v);
        } else {
          const int per_byte = 8 / depth;
          // The first sample takes the highest bits. At depth 4, sample 3 goes to byte 1 with
          // shift 8 - 4 - 1 * 4 = 0, the low half.
          row[i / per_byte] |= static_cast<png_byte>(v << (8 - depth - (i % per_byte) * depth));
        }
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// The 8-bit RGB samples of a PNG file, row after row; empty when unreadable.
inline std::vector<uint8_t> read_rgb(const std::string& path, int* w, int* h) {
  std::vector<uint8_t> out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // The sizes behind w and h are left alone on this path, so callers set them beforehand.
  if (!f) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  *w = png_get_image_width(png, info);
  *h = png_get_image_height(png, info);
  // A picture of another type returns no samples, yet its width and height have been set by now.
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8) {
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < *h; ++y) out.insert(out.end(), rows[y], rows[y] + 3 * *w);
  }
  // The row pointers belong to the libpng structures, so the samples are copied out before this
  // call.
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return out;
}

class PictureDir {
 public:
  // If no directory can be made the path stays empty, and the destructor then deletes nothing.
  PictureDir() {
    char tmpl[] = "/tmp/cv_ui_test_XXXXXX";
    const char* d = mkdtemp(tmpl);
    path_ = d ? d : "";
  }
  // FTW_DEPTH visits the contents before their directory, which can only be removed once empty.
  // FTW_PHYS removes a symbolic link itself instead of following it.
  ~PictureDir() {
    if (!path_.empty())
      nftw(
          path_.c_str(),
          [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 8,
          FTW_DEPTH | FTW_PHYS);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};
