// Sprites of the graphics modes, line by line: which entries of the
// attribute table are on a line, the fifth-sprite flag and number, the
// collision flag, and the sprite pixels drawn over the line.
#pragma once

#include <cstdint>

// One sprite as it is drawn on a line: bit 31 of `bits` is display pixel x,
// bit 30 pixel x + 1 and so on; pixels outside 0-255 are already cleared.
struct SpriteSpan {
  int x;  // -32 to 255
  uint32_t bits;
  uint8_t colour;
};

// Whether two of the n spans light the same display pixel.
bool spans_collide(const SpriteSpan* spans, int n);

// Something the per-line sprite lists are made from has changed (a Y byte
// of the attribute table, its base, the sprite size or magnification): the
// lists are made again before the next line is drawn.
void sprites_changed();

// Draws the sprites of display line y over its frame-buffer row and
// updates the fifth-sprite and collision bits of the status. Called by the
// graphics-mode renderers on lines with the display on: with `kept` false
// over a row just drawn, with `kept` true over the row as this left it the
// last time (what those sprites covered is put back first).
void render_sprites(int y, bool kept);
