// SDL 1.2 backend of the host seam.
//
// On the handheld's framebuffer console SDL reports the Linux input key code
// of each control as the key event's hardware scan code, and that is used
// as it is. On a desktop the scan code means something else (X11 adds 8,
// other drivers differ), so the key symbol is translated instead: the desktop
// keys that stand for the handheld's buttons get the same codes.
#include <SDL.h>

#include "controls/host.h"

namespace {

struct KeyTranslation {
  int sym;
  uint16_t code;
};

// The handheld's layout keys, and letter keys named after the buttons:
// desktop window managers take some combinations of the first set for
// themselves (Left Alt with Tab is X with LTRIGGER), none of the second.
constexpr KeyTranslation key_translations[] = {
    {SDLK_UP, 103},   {SDLK_RIGHT, 106},    {SDLK_DOWN, 108},  {SDLK_LEFT, 105}, {SDLK_SPACE, 57},
    {SDLK_LCTRL, 29}, {SDLK_LALT, 56},      {SDLK_LSHIFT, 42}, {SDLK_ESCAPE, 1}, {SDLK_RETURN, 28},
    {SDLK_TAB, 15},   {SDLK_BACKSPACE, 14}, {SDLK_y, 57},      {SDLK_b, 29},     {SDLK_x, 56},
    {SDLK_a, 42},     {SDLK_l, 15},         {SDLK_r, 14},
};

}  // namespace

uint16_t host_keycode_from_sdl(int sdl_keysym) {
  for (const KeyTranslation& t : key_translations) {
    if (t.sym == sdl_keysym) return t.code;
  }
  return 0;
}

uint32_t host_sdl_ticks() { return SDL_GetTicks(); }

void host_sdl_delay(uint32_t ms) { SDL_Delay(ms); }

bool host_sdl_next_event(HostEvent& event) {
  SDL_Event e;
  if (!SDL_PollEvent(&e)) return false;
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
    event.type = e.type == SDL_KEYDOWN ? HostEventType::key_down : HostEventType::key_up;
#ifdef CV_HANDHELD
    event.code = e.key.keysym.scancode;
#else
    event.code = host_keycode_from_sdl(e.key.keysym.sym);
#endif
  } else if (e.type == SDL_QUIT) {
    event.type = HostEventType::quit;
    event.code = 0;
  } else {
    event.type = HostEventType::other;
    event.code = 0;
  }
  return true;
}
