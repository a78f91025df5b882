// Selection of the current font.
#include "draw/font.h"

// Keeps the current font as a table and cell size, which each selector switches together.
const uint8_t* font_bits = nullptr;
int font_width = 8;
int font_height = 8;

void select_font_6x10() {
  font_bits = font_6x10.data();
  font_width = 6;
  font_height = 10;
}

void select_font_8x8() {
  font_bits = font_8x8.data();
  font_width = 8;
  font_height = 8;
}
