// Built-in bitmap fonts and the current font. A glyph is font_height bytes,
// one per pixel row, top row first; glyph g starts at g * font_height; the
// leftmost pixel of a row is bit (font_width - 1).
#pragma once

#include <array>
#include <cstdint>

// 6x10: ISO 8859-1 in the shapes of the X11 misc-fixed 6x10 font.
extern const std::array<uint8_t, 2560> font_6x10;
// 8x8: code page 437.
extern const std::array<uint8_t, 2048> font_8x8;

// The current font, read by every text operation at each call. 8x8 with no
// table until start-up selects the 6x10 font.
extern const uint8_t* font_bits;
extern int font_width;
extern int font_height;

void select_font_6x10();
void select_font_8x8();
