// The window or console screen the 400x240 screen surface is shown on.
//
// On the handheld the screen surface is the framebuffer itself. On a
// desktop the window may be an integer multiple of 400x240 (CVEMU_SCALE,
// 1 to 4, 2 by default): drawing still happens at 400x240 in an offscreen
// surface, which present_screen enlarges into the window.
#pragma once

struct SDL_Surface;

constexpr int kDefaultWindowScale = 2;
constexpr int kMaxWindowScale = 4;

// The scale a CVEMU_SCALE value asks for: "1".."4"; anything else
// (missing, empty, out of range, trailing characters) gives the default.
int window_scale_from_text(const char* text);
// Opens the display at the scale in force and makes screen_surface; null
// on failure (the display library's error tells why).
SDL_Surface* open_screen();
// The surface the display library shows (the screen surface itself at
// scale 1 and on the handheld).
extern SDL_Surface* window_surface;
// Shows screen_surface: enlarged into the window when the scale is above 1.
void show_screen();
// The desktop window's title: "cvemu - <game>", or "cvemu" without a game.
void set_window_title(const char* game);
