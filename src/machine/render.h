// TMS9918 line renderer: draws one display line into the frame buffer of
// palette indices, border included, sprites over it.
#pragma once

#include <cstdint>

constexpr int kFrameWidth = 272, kFrameHeight = 208;
constexpr int kBorder = 8;

// 272 x 208 palette indices; the 256 x 192 display sits at (8, 8).
extern uint8_t* frame_buffer;

struct Rgb {
  uint8_t r, g, b;
};

// The 16 video-chip colours (index 0, transparent, drawn as black).
inline constexpr Rgb tms_palette[16] = {
    {0, 0, 0},     {0, 0, 0},      {32, 192, 32},   {96, 224, 96},  {32, 32, 224},  {64, 96, 224},
    {160, 32, 32}, {64, 192, 224}, {224, 32, 32},   {224, 96, 96},  {192, 192, 32}, {192, 192, 128},
    {32, 128, 32}, {192, 64, 160}, {160, 160, 160}, {224, 224, 224}};

// Every colour goes through this table; entry 0 is rewritten to the
// backdrop when a line is drawn with a new one (or to entry 16, which holds
// 0, when the backdrop is 0).
extern uint8_t colour_map[17];

// Builds the colour table and allocates the frame buffer (cleared to 0).
bool init_renderer();
void free_renderer();

// A line is drawn again only when something it is drawn from has changed
// since it was last drawn; otherwise only its sprites are. This makes every
// line draw again in full the next time: after a reset, a new frame buffer,
// or VRAM changed other than through the data port.
void render_forget_lines();

void render_line_text(int y);
void render_line_graphics1(int y);
void render_line_graphics2(int y);
void render_line_multicolour(int y);

// 64-bit FNV-1a of a 272 x 208 picture of palette indices (normally the
// frame buffer): its fingerprint in the headless runner and the golden-frame
// tests.
uint64_t frame_hash(const uint8_t* pixels);
