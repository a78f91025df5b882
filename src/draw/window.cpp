// Opening the screen, and the desktop window's integer scaling.
#include "draw/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "draw/screen.h"
#include "draw/surface_access.h"

SDL_Surface* window_surface = nullptr;

namespace {

constexpr int kScreenDepth = 16;
int window_scale = 1;

// Nearest-neighbour enlargement by the integer scale: each source row is
// widened once and the copies below it are memcpy'd.
void enlarge(const SurfaceAccess& src, const SurfaceAccess& dst, int scale) {
  // Counts only the visible pixels, 400 * 2 * 2 = 1600 bytes at scale 2, so padding that the pitch
  // adds to a row is not copied.
  const size_t row_bytes = static_cast<size_t>(kScreenWidth) * scale * sizeof(uint16_t);
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint16_t* in = src.row(y);
    uint16_t* out = dst.row(y * scale);
    for (int x = 0; x < kScreenWidth; ++x)
      for (int k = 0; k < scale; ++k) out[x * scale + k] = in[x];
    for (int k = 1; k < scale; ++k) std::memcpy(dst.row(y * scale + k), out, row_bytes);
  }
}

}  // namespace

int window_scale_from_text(const char* text) {
  // The order matters: text[1] is read only once text[0] is known to be a digit, so an empty
  // string is not read past its terminator.
  if (text == nullptr || text[0] < '1' || text[0] > '0' + kMaxWindowScale || text[1] != '\0')
    return kDefaultWindowScale;
  return text[0] - '0';
}

SDL_Surface* open_screen() {
#ifdef CV_HANDHELD
  window_scale = 1;
#else
  window_scale = window_scale_from_text(std::getenv("CVEMU_SCALE"));
#endif
  window_surface = SDL_SetVideoMode(kScreenWidth * window_scale, kScreenHeight * window_scale,
                                    kScreenDepth, SDL_SWSURFACE);
  if (window_surface == nullptr) return nullptr;
  if (window_scale == 1) {
    screen_surface = window_surface;
    return screen_surface;
  }
  // The offscreen surface takes the window's channel masks because enlarge copies raw 16-bit
  // pixels without converting them.
  const SDL_PixelFormat* f = window_surface->format;
  screen_surface = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, kScreenDepth,
                                        f->Rmask, f->Gmask, f->Bmask, 0);
  return screen_surface;
}

void show_screen() {
  if (screen_surface == nullptr) return;
  if (window_surface == nullptr || window_surface == screen_surface) {
    SDL_Flip(screen_surface);
    return;
  }
  {
    // The inner scope ends before SDL_Flip, so both surfaces are unlocked by then; SDL does not
    // allow flipping a locked surface.
    SurfaceAccess src(screen_surface);
    SurfaceAccess dst(window_surface);
    if (src.ok() && dst.ok()) enlarge(src, dst, window_surface->w / kScreenWidth);
  }
  SDL_Flip(window_surface);
}

void set_window_title(const char* game) {
  // sizeof counts the prefix's terminator, giving 9 + 256 = 265 bytes: room for 256 bytes of game
  // name, and snprintf cuts a longer one.
  char title[sizeof "cvemu - " + 256];
  if (game == nullptr || game[0] == '\0')
    std::snprintf(title, sizeof title, "cvemu");
  else
    std::snprintf(title, sizeof title, "cvemu - %s", game);
  SDL_WM_SetCaption(title, "cvemu");
}
