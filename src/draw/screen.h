// The surfaces made at start-up and kept for the whole run.
#pragma once

struct SDL_Surface;

constexpr int kScreenWidth = 400;
constexpr int kScreenHeight = 240;
constexpr int kThumbWidth = 136;
constexpr int kThumbHeight = 104;

// ScreenSurface: 400x240 RGB565; every drawing operation writes its pixel
// memory (through the pitch it reports) and present_screen shows it.
extern SDL_Surface* screen_surface;
// 272x208 work surface in the screen's format (fit presentation, thumbnails).
extern SDL_Surface* frame_surface;
// 136x104 surface the file browser shows a state file's thumbnail in.
extern SDL_Surface* preview_thumbnail;
