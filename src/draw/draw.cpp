// Drawing primitives over screen_surface.
//
// Pixels are addressed through the pitch the surface reports, and the
// surface is locked only when the display library says it must be (under
// the framebuffer console it may hand back a hardware surface).
#include "draw/draw.h"

#include <SDL.h>

#include "draw/font.h"
#include "draw/screen.h"
#include "draw/surface_access.h"
#include "draw/window.h"

// Turns fills, glyphs and strings into 16-bit writes on screen_surface. The three text calls
// differ in the colours and paint mode they hand to draw_string, which lays out the cells and
// passes each to raster_glyph. Text over a picture takes its unset pixels from current_background,
// so that pointer has to match the picture on screen.
SDL_Surface* screen_surface = nullptr;
SDL_Surface* frame_surface = nullptr;
SDL_Surface* preview_thumbnail = nullptr;
SDL_Surface* current_background = nullptr;

uint16_t background_pixel(int x, int y) {
  const SDL_Surface* bg = current_background;
  if (bg == nullptr || bg->pixels == nullptr || x < 0 || y < 0 || x >= bg->w || y >= bg->h)
    return 0;
  const uint8_t* p =
      static_cast<const uint8_t*>(bg->pixels) + y * bg->pitch + x * bg->format->BytesPerPixel;
  if (bg->format->BytesPerPixel >= 3) return screen_color(p[0], p[1], p[2]);
  // Palette or 16-bit pictures: let the display library decode the pixel.
  uint32_t value = bg->format->BytesPerPixel == 2 ? *reinterpret_cast<const uint16_t*>(p) : *p;
  uint8_t r, g, b;
  SDL_GetRGB(value, bg->format, &r, &g, &b);
  return screen_color(r, g, b);
}

namespace {

// Fate of a glyph's unset bits: filled with bg, repainted from current_background, or left as they
// are.
enum class Paint { opaque, over_background, fg_only };

// One glyph; unset pixels per the paint mode. Pixels off the surface are
// skipped.
void raster_glyph(const SurfaceAccess& a, int x, int y, uint8_t code, uint16_t fg, uint16_t bg,
                  bool paint_fg, Paint unset) {
  if (font_bits == nullptr) return;
  const uint8_t* rows = font_bits + code * font_height;
  for (int r = 0; r < font_height; ++r) {
    int py = y + r;
    if (py < 0 || py >= a.s->h) continue;
    uint16_t* line = a.row(py);
    uint8_t bits = rows[r];
    for (int k = 0; k < font_width; ++k) {
      int px = x + k;
      if (px < 0 || px >= a.s->w) continue;
      // Column 0 is the highest bit used: bit 5 in a 6-wide font, bit 7 in an 8-wide one.
      if ((bits >> (font_width - 1 - k)) & 1) {
        if (paint_fg) line[px] = fg;
      } else if (unset == Paint::opaque) {
        line[px] = bg;
      } else if (unset == Paint::over_background) {
        line[px] = background_pixel(px, py);
      }
    }
  }
}

// The string layout shared by every text operation.
void draw_string(int x, int y, const char* text, uint16_t fg, uint16_t bg, Paint unset) {
  SurfaceAccess a(screen_surface);
  if (!a.ok() || text == nullptr) return;
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  int pen_x = x;
  int pen_y = y;
  while (*p != 0) {
    uint8_t code = *p++;
    // Bytes C3 A9 become one cell with code E9. The test for 0 keeps a lead byte at the end of the
    // string from swallowing the terminator; it is drawn as its own code.
    if ((code == 0xC2 || code == 0xC3) && *p != 0) code = latin1_from_utf8(code, *p++);
    raster_glyph(a, pen_x, pen_y, code, fg, bg, true, unset);
    if (pen_x + font_width < kScreenWidth - font_width) {
      pen_x += font_width;
    } else {
      // Wraps to the caller's x, not to column 0, so a long text keeps its left margin.
      pen_x = x;
      pen_y += font_height;
      // Only wrapped rows are tested; the first is drawn wherever y puts it, clipped per pixel.
      if (!(pen_y < kScreenHeight - font_height)) break;
    }
  }
}

}  // namespace

uint16_t screen_color(int r, int g, int b) {
  if (screen_surface != nullptr) {
    return static_cast<uint16_t>(SDL_MapRGB(screen_surface->format, static_cast<uint8_t>(r),
                                            static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
  }
  // Without a screen the colour is packed as 5-6-5 bits: 160, 160, 160 gives 20, 40, 20, that is
  // 0xA514.
  return static_cast<uint16_t>((r & 0xFF) >> 3 << 11 | (g & 0xFF) >> 2 << 5 | (b & 0xFF) >> 3);
}

void clear_screen(uint16_t colour) {
  SurfaceAccess a(screen_surface);
  if (!a.ok()) return;
  for (int y = 0; y < a.s->h; ++y) {
    uint16_t* line = a.row(y);
    for (int x = 0; x < a.s->w; ++x) line[x] = colour;
  }
}

void fill_rect(int x, int y, int w, int h, uint16_t colour) {
  if (w < 0 || h < 0) return;
  SurfaceAccess a(screen_surface);
  if (!a.ok()) return;
  int x0 = x < 0 ? 0 : x;
  int y0 = y < 0 ? 0 : y;
  // The far edge is inclusive: x = 10, w = 5 fills columns 10 to 15. A rectangle wholly off the
  // surface ends before it starts, so nothing is painted.
  int x1 = x + w >= a.s->w ? a.s->w - 1 : x + w;
  int y1 = y + h >= a.s->h ? a.s->h - 1 : y + h;
  for (int py = y0; py <= y1; ++py) {
    uint16_t* line = a.row(py);
    for (int px = x0; px <= x1; ++px) line[px] = colour;
  }
}

void draw_glyph(int x, int y, uint16_t fg, uint16_t bg, uint8_t code, bool paint_fg,
                bool paint_bg) {
  SurfaceAccess a(screen_surface);
  if (!a.ok()) return;
  raster_glyph(a, x, y, code, fg, bg, paint_fg, paint_bg ? Paint::opaque : Paint::fg_only);
}

void draw_text(int x, int y, const char* text, uint16_t colour) {
  draw_string(x, y, text, colour, 0, Paint::over_background);
}

void draw_text_opaque(int x, int y, const char* text, uint16_t fg, uint16_t bg) {
  draw_string(x, y, text, fg, bg, Paint::opaque);
}

void draw_text_over(int x, int y, const char* text, uint16_t colour) {
  draw_string(x, y, text, colour, 0, Paint::fg_only);
}

uint8_t latin1_from_utf8(uint8_t lead, uint8_t next) {
  if (lead == 0xC2) return next;
  // Continuation bytes after 0xC3 lack bit 6 of the Latin-1 code; setting it turns 0xA9 into 0xE9.
  if (lead == 0xC3) return static_cast<uint8_t>(next | 0x40);
  return 0;
}

void present_screen() { show_screen(); }

void blank_screen() {
  // If presenting swaps two buffers, the second pass blacks the other one.
  for (int i = 0; i < 2; ++i) {
    clear_screen(0);
    present_screen();
  }
}

void blit_image(int x, int y, SDL_Surface* image) {
  if (image == nullptr || screen_surface == nullptr) return;
  // SDL ignores the zero width and height here; the image's own size counts.
  SDL_Rect dest{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
  SDL_BlitSurface(image, nullptr, screen_surface, &dest);
}
