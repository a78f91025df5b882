// Drawing primitives: fills, bitmap-font glyphs and strings, presentation.
// All write straight into the pixel memory of screen_surface; the display
// only changes on present_screen. Colours are already-mapped 16-bit screen
// values (screen_color). Nothing is drawn when there is no screen surface.
#pragma once

#include <cstdint>

struct SDL_Surface;

// The image whose pixels lie under the text being drawn, or null. Set only
// by draw_menu_background and draw_help_background.
extern SDL_Surface* current_background;

uint16_t screen_color(int r, int g, int b);
// The pixel of current_background at screen position (x, y) as a screen
// colour: the first three bytes of a truecolour pixel are red, green and
// blue (other formats are decoded by the display library). Positions outside
// the picture, and no background, give black.
uint16_t background_pixel(int x, int y);
void clear_screen(uint16_t colour);
// The (w + 1) x (h + 1) pixels from (x, y) to (x + w, y + h) inclusive;
// nothing when w or h is below 0. Pixels off the screen are skipped.
void fill_rect(int x, int y, int w, int h, uint16_t colour);
// One glyph of the current font with its top-left at (x, y). Set bits take
// fg when paint_fg, unset bits take bg when paint_bg; others are untouched.
void draw_glyph(int x, int y, uint16_t fg, uint16_t bg, uint8_t code, bool paint_fg, bool paint_bg);
// Strings: set pixels colour, unset pixels the pixel of current_background
// at the same place (black without one).
void draw_text(int x, int y, const char* text, uint16_t colour);
void draw_text_opaque(int x, int y, const char* text, uint16_t fg, uint16_t bg);
// Set pixels only; the rest of every glyph cell is left as it was.
void draw_text_over(int x, int y, const char* text, uint16_t colour);
// The Latin-1 code of a two-byte UTF-8 character led by 0xC2 or 0xC3; 0 for
// any other lead byte.
uint8_t latin1_from_utf8(uint8_t lead, uint8_t next);

void present_screen();
// Black, present, twice.
void blank_screen();
// Whole image at (x, y), clipped and converted by the display library; a
// null image changes nothing.
void blit_image(int x, int y, SDL_Surface* image);
