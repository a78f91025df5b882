// picture_gen: draws the program's bundled pictures at build time.
//
//   picture_gen <output directory>
//
// writes splash.png (400x240), background.png and help.png (400x240, calm
// and dark so grey, cyan, red and yellow menu text stays readable) and
// thumb.png (136x104, the picture of an empty save slot), all 8-bit RGB,
// and the on-screen keypad skin into graphics/default/ (8-bit RGBA, drawn
// in keypad_skin_art.cpp). Everything is drawn here: gradients, lines and
// text in the program's own 8x8 font.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/keypad_chars.h"
#include "draw/font.h"
#include "keypad_skin_art.h"

namespace {

struct Rgb {
  int r, g, b;
};

struct Image {
  int w, h;
  std::vector<uint8_t> rgb;
  Image(int width, int height)
      : w(width), h(height), rgb(static_cast<size_t>(width) * height * 3, 0) {}
  void set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    p[0] = static_cast<uint8_t>(c.r < 0 ? 0 : c.r > 255 ? 255 : c.r);
    p[1] = static_cast<uint8_t>(c.g < 0 ? 0 : c.g > 255 ? 255 : c.g);
    p[2] = static_cast<uint8_t>(c.b < 0 ? 0 : c.b > 255 ? 255 : c.b);
  }
  Rgb get(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

Rgb mix(Rgb a, Rgb b, int num, int den) {
  return {a.r + (b.r - a.r) * num / den, a.g + (b.g - a.g) * num / den,
          a.b + (b.b - a.b) * num / den};
}

Rgb add(Rgb a, int d) { return {a.r + d, a.g + d, a.b + d}; }

void vertical_gradient(Image& im, Rgb top, Rgb bottom) {
  for (int y = 0; y < im.h; ++y) {
    Rgb c = mix(top, bottom, y, im.h - 1);
    for (int x = 0; x < im.w; ++x) im.set(x, y, c);
  }
}

// Text in the 8x8 font, each font pixel a scale x scale block; colour from
// top to bottom of the glyph cell.
void text(Image& im, int x, int y, const char* s, int scale, Rgb top, Rgb bottom) {
  for (; *s; ++s, x += 8 * scale) {
    const uint8_t* rows = &font_8x8[static_cast<uint8_t>(*s) * 8];
    for (int r = 0; r < 8; ++r) {
      for (int k = 0; k < 8; ++k) {
        if (!((rows[r] >> (7 - k)) & 1)) continue;
        for (int dy = 0; dy < scale; ++dy) {
          Rgb c = mix(top, bottom, r * scale + dy, 8 * scale - 1);
          for (int dx = 0; dx < scale; ++dx) im.set(x + k * scale + dx, y + r * scale + dy, c);
        }
      }
    }
  }
}

int text_width(const char* s, int scale) {
  int n = 0;
  while (s[n]) ++n;
  return n * 8 * scale;
}

Image splash() {
  Image im(400, 240);
  vertical_gradient(im, {14, 16, 52}, {0, 0, 10});
  // Four slanted colour bands across the lower half.
  const Rgb bands[4] = {{220, 60, 50}, {235, 140, 40}, {235, 210, 60}, {60, 190, 210}};
  for (int y = 140; y < 200; ++y) {
    for (int x = 0; x < 400; ++x) {
      int u = x + (y - 140) * 2 - 40;
      if (u < 0) continue;
      int band = (u / 14) % 6;
      if (band < 4 && x > 40 + (y - 140) && x < 360 - (y - 140)) im.set(x, y, bands[band]);
    }
  }
  const char* title = "cvemu";
  int tx = (400 - text_width(title, 7)) / 2;
  text(im, tx + 4, 34 + 4, title, 7, {0, 0, 0}, {0, 0, 0});
  text(im, tx, 34, title, 7, {255, 240, 120}, {235, 120, 40});
  const char* sub = "a ColecoVision emulator";
  text(im, (400 - text_width(sub, 1)) / 2, 106, sub, 1, {200, 210, 230}, {160, 170, 200});
  return im;
}

// Dark and quiet: a slow gradient with a faint grid and a thin frame.
Image background() {
  Image im(400, 240);
  vertical_gradient(im, {22, 26, 46}, {8, 10, 22});
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 400; ++x) {
      if (x % 20 == 0 || y % 20 == 0) im.set(x, y, add(im.get(x, y), 7));
    }
  }
  for (int x = 0; x < 400; ++x) {
    im.set(x, 0, {60, 70, 110});
    im.set(x, 239, {60, 70, 110});
  }
  for (int y = 0; y < 240; ++y) {
    im.set(0, y, {60, 70, 110});
    im.set(399, y, {60, 70, 110});
  }
  return im;
}

// Dark teal with faint rules at the text line spacing.
Image help() {
  Image im(400, 240);
  vertical_gradient(im, {14, 34, 34}, {6, 14, 18});
  for (int y = 9; y < 240; y += 10) {
    for (int x = 4; x < 396; ++x) im.set(x, y, add(im.get(x, y), 6));
  }
  return im;
}

Image thumb() {
  Image im(136, 104);
  vertical_gradient(im, {30, 30, 36}, {18, 18, 22});
  for (int x = 2; x < 134; ++x) {
    if ((x / 4) % 2 == 0) {
      im.set(x, 2, {95, 95, 110});
      im.set(x, 101, {95, 95, 110});
    }
  }
  for (int y = 2; y < 102; ++y) {
    if ((y / 4) % 2 == 0) {
      im.set(2, y, {95, 95, 110});
      im.set(133, y, {95, 95, 110});
    }
  }
  const char* label = "EMPTY";
  text(im, (136 - text_width(label, 2)) / 2, (104 - 16) / 2, label, 2, {130, 130, 145},
       {100, 100, 115});
  return im;
}

void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

// Only plain data lives in this function: libpng leaves it by longjmp.
// channels: 3 for RGB, 4 for RGBA.
bool write_png_file(FILE* f, int w, int h, int channels, const uint8_t* pixels) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, pixels + static_cast<size_t>(y) * w * channels);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool save_pixels(const std::string& path, int w, int h, int channels, const uint8_t* pixels) {
  std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = write_png_file(f, w, h, channels, pixels);
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool save(const std::string& dir, const char* name, const Image& im) {
  return save_pixels(dir + "/" + name, im.w, im.h, 3, im.rgb.data());
}

// The keypad skin into <dir>/graphics/default/ (made by the build).
bool save_keypad_skin(const std::string& dir) {
  std::vector<RgbaImage> images = keypad_skin_images();
  for (int i = 0; i < kKeypadImageCount; ++i) {
    const RgbaImage& im = images[static_cast<size_t>(i)];
    std::string path = dir + "/graphics/default" + kKeypadImageNames[i];
    if (!save_pixels(path, im.w, im.h, 4, im.rgba.data())) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picture_gen <output directory>\n");
    return 2;
  }
  std::string dir = argv[1];
  bool ok = save(dir, "splash.png", splash()) && save(dir, "background.png", background()) &&
            save(dir, "help.png", help()) && save(dir, "thumb.png", thumb()) &&
            save_keypad_skin(dir);
  if (!ok) {
    std::fprintf(stderr, "picture_gen: cannot write the pictures into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
