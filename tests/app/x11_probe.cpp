// x11_probe: captures one X11 window and checks what it shows.
//
//   x11_probe <display> <window id> splash <splash.png> [capture.ppm]
//       the window shows the splash picture (version text aside)
//   x11_probe <display> <window id> capture <screen.ppm>
//       writes the 400x240 screen the window shows (one pixel per block)
//   x11_probe <display> <window id> picture [capture.ppm]
//       the window shows an emulated frame in normal mode: black around the
//       272x208 picture at (64, 16), which holds only the video chip's
//       colours
//   x11_probe <display> <window id> keypad [capture.ppm]
//       the same, with the on-screen keypad drawn over it: its 150x150 box at
//       (220, 25) shows the skin's colours instead of the video chip's
//   x11_probe <display> <window id> menu <entry> [capture.ppm]
//       the window shows the main menu with entry 0..15 highlighted: cyan
//       text in that entry's label row and in no other entry's row
//
// The window may be an integer multiple of 400x240 (the desktop scale):
// the checks then read the top-left pixel of every scale x scale block, and
// the probe prints the scale ("scale: N") and fails unless every block is
// one colour.
//
// Exit status 0 when the check holds, 1 when it does not, 2 on errors. The
// capture is written as a PPM picture when a path is given.
#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "draw/screen.h"
#include "machine/render.h"
#include "menus/main_menu_entries.h"

namespace {

struct Rgb {
  int r, g, b;
};

struct Capture {
  int w = 0, h = 0, scale = 1;
  std::vector<Rgb> px;
  Rgb raw(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  // Screen pixel (x, y) of the 400x240 screen.
  Rgb at(int x, int y) const { return raw(x * scale, y * scale); }
};

bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Every scale x scale block of the window holds one colour.
bool blocks_uniform(const Capture& c) {
  for (int y = 0; y < kScreenHeight * c.scale; ++y)
    for (int x = 0; x < kScreenWidth * c.scale; ++x)
      if (!same(c.raw(x, y), c.at(x / c.scale, y / c.scale))) return false;
  return true;
}

int mask_shift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

bool capture(const char* display_name, Window window, Capture& out) {
  Display* d = XOpenDisplay(display_name);
  if (d == nullptr) return false;
  XWindowAttributes attr;
  if (!XGetWindowAttributes(d, window, &attr)) {
    XCloseDisplay(d);
    return false;
  }
  XImage* im = XGetImage(d, window, 0, 0, static_cast<unsigned>(attr.width),
                         static_cast<unsigned>(attr.height), AllPlanes, ZPixmap);
  if (im == nullptr) {
    XCloseDisplay(d);
    return false;
  }
  out.w = attr.width;
  out.h = attr.height;
  out.px.resize(static_cast<size_t>(out.w) * out.h);
  int rs = mask_shift(im->red_mask), gs = mask_shift(im->green_mask),
      bs = mask_shift(im->blue_mask);
  for (int y = 0; y < out.h; ++y) {
    for (int x = 0; x < out.w; ++x) {
      unsigned long p = XGetPixel(im, x, y);
      out.px[static_cast<size_t>(y) * out.w + x] = {static_cast<int>((p & im->red_mask) >> rs),
                                                    static_cast<int>((p & im->green_mask) >> gs),
                                                    static_cast<int>((p & im->blue_mask) >> bs)};
    }
  }
  XDestroyImage(im);
  XCloseDisplay(d);
  return true;
}

void write_ppm(const char* path, const Capture& c) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P6\n%d %d\n255\n", c.w, c.h);
  for (const Rgb& p : c.px) {
    unsigned char b[3] = {static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g),
                          static_cast<unsigned char>(p.b)};
    std::fwrite(b, 1, 3, f);
  }
  std::fclose(f);
}

// A colour as the 16-bit screen shows it.
Rgb through_rgb565(Rgb c) { return {c.r & 0xF8, c.g & 0xFC, c.b & 0xF8}; }

bool close_to(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

int check_splash(const Capture& c, const char* png) {
  SDL_Surface* s = IMG_Load(png);
  if (s == nullptr) return 2;
  int match = 0, total = 0;
  for (int y = 0; y < kScreenHeight && y < s->h; ++y) {
    for (int x = 0; x < kScreenWidth && x < s->w; ++x) {
      if (y >= 220 && x >= 170 && x < 220) continue;  // version text
      const uint8_t* p =
          static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
      Uint32 value = 0;
      std::memcpy(&value, p, s->format->BytesPerPixel);
      Uint8 r, g, b;
      SDL_GetRGB(value, s->format, &r, &g, &b);
      match += close_to(c.at(x, y), through_rgb565({r, g, b}));
      ++total;
    }
  }
  SDL_FreeSurface(s);
  std::printf("splash: %d of %d pixels match\n", match, total);
  return match * 100 >= total * 98 ? 0 : 1;
}

int check_picture(const Capture& c) {
  int margin = 0, margin_black = 0, inside = 0, inside_palette = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      Rgb p = c.at(x, y);
      bool in = x >= 64 && x < 64 + kFrameWidth && y >= 16 && y < 16 + kFrameHeight;
      if (!in) {
        ++margin;
        margin_black += close_to(p, {0, 0, 0});
        continue;
      }
      ++inside;
      for (const auto& t : tms_palette) {
        if (close_to(p, through_rgb565({t.r, t.g, t.b}))) {
          ++inside_palette;
          break;
        }
      }
    }
  }
  std::printf("picture: margin %d of %d black, picture %d of %d in the palette\n", margin_black,
              margin, inside_palette, inside);
  return margin_black * 100 >= margin * 99 && inside_palette * 100 >= inside * 99 ? 0 : 1;
}

bool in_palette(Rgb p) {
  for (const auto& t : tms_palette)
    if (close_to(p, through_rgb565({t.r, t.g, t.b}))) return true;
  return false;
}

int check_keypad(const Capture& c) {
  constexpr int kBoxX = 220, kBoxY = 25, kBox = 150;
  int box = 0, box_skin = 0, margin = 0, margin_black = 0, inside = 0, inside_palette = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      Rgb p = c.at(x, y);
      if (x >= kBoxX && x < kBoxX + kBox && y >= kBoxY && y < kBoxY + kBox) {
        ++box;
        box_skin += !in_palette(p);
      } else if (x >= 64 && x < 64 + kFrameWidth && y >= 16 && y < 16 + kFrameHeight) {
        ++inside;
        inside_palette += in_palette(p);
      } else {
        ++margin;
        margin_black += close_to(p, {0, 0, 0});
      }
    }
  }
  std::printf(
      "keypad: box %d of %d in skin colours, picture %d of %d in the palette, "
      "margin %d of %d black\n",
      box_skin, box, inside_palette, inside, margin_black, margin);
  return box_skin * 100 >= box * 80 && inside_palette * 100 >= inside * 99 &&
                 margin_black * 100 >= margin * 99
             ? 0
             : 1;
}

int check_menu(const Capture& c, int entry) {
  if (entry < 0 || entry >= kMainMenuEntryCount) return 2;
  const Rgb cyan = through_rgb565({0, 255, 255});
  constexpr int kRowHeight = 10;
  int in_entry = 0, elsewhere = 0;
  for (int i = 0; i < kMainMenuEntryCount; ++i) {
    int n = 0;
    for (int y = kMainMenuRows[i]; y < kMainMenuRows[i] + kRowHeight; ++y)
      for (int x = kMainLabelX; x < kMainValueX; ++x) n += close_to(c.at(x, y), cyan);
    if (i == entry)
      in_entry = n;
    else
      elsewhere += n;
  }
  std::printf("menu: %d cyan pixels in the row of entry %d (y = %d), %d in the other rows\n",
              in_entry, entry, kMainMenuRows[entry], elsewhere);
  return in_entry > 0 && elsewhere == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: x11_probe <display> <window> splash <png> [out.ppm] | picture [out.ppm] | "
                 "keypad [out.ppm] | menu <entry> [out.ppm]\n");
    return 2;
  }
  Window window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
  Capture c;
  if (!capture(argv[1], window, c)) {
    std::fprintf(stderr, "x11_probe: cannot capture window %s\n", argv[2]);
    return 2;
  }
  c.scale = c.w / kScreenWidth;
  if (c.scale < 1 || c.w != kScreenWidth * c.scale || c.h != kScreenHeight * c.scale) {
    std::fprintf(stderr, "x11_probe: window is %dx%d\n", c.w, c.h);
    return 1;
  }
  std::printf("scale: %d\n", c.scale);
  if (!blocks_uniform(c)) {
    std::printf("the window is not an exact enlargement of the screen\n");
    return 1;
  }
  if (std::strcmp(argv[3], "capture") == 0) {
    if (argc < 5) return 2;
    Capture screen;
    screen.w = kScreenWidth;
    screen.h = kScreenHeight;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) screen.px.push_back(c.at(x, y));
    write_ppm(argv[4], screen);
    return 0;
  }
  // splash and menu take one argument before the capture path.
  const bool splash = std::strcmp(argv[3], "splash") == 0;
  const bool menu = std::strcmp(argv[3], "menu") == 0;
  const int out_arg = splash || menu ? 5 : 4;
  const char* out = argc > out_arg ? argv[out_arg] : nullptr;
  if (out != nullptr) write_ppm(out, c);
  if (splash) return argc > 4 ? check_splash(c, argv[4]) : 2;
  if (menu) return argc > 4 ? check_menu(c, std::atoi(argv[4])) : 2;
  if (std::strcmp(argv[3], "picture") == 0) return check_picture(c);
  if (std::strcmp(argv[3], "keypad") == 0) return check_keypad(c);
  return 2;
}
