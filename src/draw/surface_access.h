// Scoped access to a surface's pixel memory: locks the surface when the
// display library asks for it (a framebuffer hardware surface) and unlocks
// it at the end of the scope. Rows are reached through the surface's own
// pitch, which on the handheld is the framebuffer's line length.
#pragma once

#include <SDL.h>

#include <cstdint>

struct SurfaceAccess {
  SDL_Surface* s;
  bool locked = false;
  explicit SurfaceAccess(SDL_Surface* surface) : s(surface) {
    if (s != nullptr && SDL_MUSTLOCK(s)) locked = SDL_LockSurface(s) == 0;
  }
  ~SurfaceAccess() {
    if (locked) SDL_UnlockSurface(s);
  }
  SurfaceAccess(const SurfaceAccess&) = delete;
  SurfaceAccess& operator=(const SurfaceAccess&) = delete;
  bool ok() const { return s != nullptr && s->pixels != nullptr && (!SDL_MUSTLOCK(s) || locked); }
  uint16_t* row(int y) const {
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
  }
};
