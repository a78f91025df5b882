// Drawing primitives: fills, glyph paint modes, string layout (wrap and
// stop), UTF-8 pairs, text over a background picture, fonts.
#include <SDL.h>

#include <cstring>
#include <string>

#include "draw/images.h"
#include "menus/screen_fixture.h"

namespace {

// The tests paint through the drawing functions and read the screen surface back: pixel() gives
// one value, touched() counts the pixels in an area that no longer hold kSentinel, and
// cell_is_glyph() compares a cell with the font table. That only works on a screen filled with
// kSentinel, so a test that paints more than one picture clears it again in between. Expected
// glyphs are worked out from the font tables, and expected background colours from a generated
// picture whose bytes encode x and y. The selected font and current_background are shared state
// that the text functions use.
TEST(ScreenColor, MapsEightBitComponentsToRgb565) {
  EXPECT_EQ(screen_color(0, 0, 0), 0);
  EXPECT_EQ(screen_color(255, 255, 255), 0xFFFF);
  // A grey that isn't a plain bit pattern: 160 gives 20, 40 and 20 in the 5, 6 and 5 bit fields,
  // together 0xA514.
  EXPECT_EQ(screen_color(160, 160, 160), (160 >> 3) << 11 | (160 >> 2) << 5 | (160 >> 3));
  EXPECT_EQ(screen_color(255, 0, 0), 0xF800);
  EXPECT_EQ(screen_color(0, 255, 0), 0x07E0);
  EXPECT_EQ(screen_color(0, 0, 255), 0x001F);
}

// After 0xC2 the second byte is the character itself; after 0xC3 it is 0x40 higher, so 0xA9
// becomes 0xE9. A result of 0 means the two bytes are not a Latin-1 pair.
TEST(Latin1FromUtf8, LeadBytes) {
  EXPECT_EQ(latin1_from_utf8(0xC2, 0xB0), 0xB0);
  EXPECT_EQ(latin1_from_utf8(0xC3, 0xA9), 0xE9);
  EXPECT_EQ(latin1_from_utf8(0xC3, 0x80), 0xC0);
  EXPECT_EQ(latin1_from_utf8(0xC4, 0x80), 0);
  EXPECT_EQ(latin1_from_utf8('A', 'B'), 0);
}

TEST(Fonts, SelectSetsCellSizeAndTable) {
  select_font_8x8();
  EXPECT_EQ(font_width, 8);
  EXPECT_EQ(font_height, 8);
  EXPECT_EQ(font_bits, font_8x8.data());
  select_font_6x10();
  EXPECT_EQ(font_width, 6);
  EXPECT_EQ(font_height, 10);
  EXPECT_EQ(font_bits, font_6x10.data());
}

TEST(Fonts, RepertoireLandmarks) {
  // A table holds one byte per glyph row, so glyph g starts at g times the font height and is
  // blank when all its h bytes are zero.
  auto blank = [](const uint8_t* g, int h) {
    for (int r = 0; r < h; ++r)
      if (g[r]) return false;
    return true;
  };
  // 6x10: dotted box at 0, space blank, letters present, 127-160 blank, only
  // the low six bits used.
  EXPECT_FALSE(blank(&font_6x10[0], 10));
  EXPECT_TRUE(blank(&font_6x10[32 * 10], 10));
  EXPECT_FALSE(blank(&font_6x10['A' * 10], 10));
  EXPECT_FALSE(blank(&font_6x10[0xE9 * 10], 10));
  for (int g = 127; g <= 160; ++g) EXPECT_TRUE(blank(&font_6x10[g * 10], 10)) << g;
  // The leftmost column of a six-wide glyph is bit 5, so bits 6 and 7 have no place in the cell.
  for (uint8_t b : font_6x10) EXPECT_EQ(b & 0xC0, 0);
  // 8x8: 0 and 255 blank, smiley, box drawing and Greek present.
  EXPECT_TRUE(blank(&font_8x8[0], 8));
  EXPECT_TRUE(blank(&font_8x8[255 * 8], 8));
  EXPECT_FALSE(blank(&font_8x8[1 * 8], 8));
  EXPECT_FALSE(blank(&font_8x8[0xC4 * 8], 8));
  EXPECT_FALSE(blank(&font_8x8[0xE0 * 8], 8));
}

using FillTest = ScreenTest;

// The far edge is painted too: a width of 5 and height of 2 cover 6 x 3 = 18 pixels, and 0 x 0 is
// a single one. A size of -1 therefore paints nothing.
TEST_F(FillTest, SizesAreInclusive) {
  struct Case {
    int x, y, w, h, pixels;
  };
  const Case cases[] = {
      {10, 10, 0, 10, 11},  // the text cursor: 1 wide, 11 high
      {10, 10, 0, 0, 1},   {10, 10, 5, 2, 18}, {10, 10, -1, 5, 0}, {10, 10, 5, -1, 0},
  };
  for (const Case& c : cases) {
    clear_screen(kSentinel);
    fill_rect(c.x, c.y, c.w, c.h, 0x0F0F);
    EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), c.pixels) << c.w << "x" << c.h;
    // The rows with a negative size have no painted corners to look at.
    if (c.pixels) {
      EXPECT_EQ(pixel(c.x, c.y), 0x0F0F);
      EXPECT_EQ(pixel(c.x + c.w, c.y + c.h), 0x0F0F);
    }
  }
}

TEST_F(FillTest, WholeScreenAndClippedEdges) {
  // The sizes are one less than the screen's 400 x 240 because the edges are inclusive.
  fill_rect(0, 0, 399, 239, 0x0001);
  EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), 96000);
  clear_screen(kSentinel);
  // Columns 390 to 399 and rows 230 to 239 remain, which is 10 x 10 pixels.
  fill_rect(390, 230, 50, 50, 0x0002);  // past the corner: clipped, no stray write
  EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), 100);
}

TEST_F(FillTest, ClearScreenSetsEveryPixel) {
  clear_screen(0xABCD);
  for (int y = 0; y < kScreenHeight; y += 7)
    for (int x = 0; x < kScreenWidth; x += 3) ASSERT_EQ(pixel(x, y), 0xABCD);
  // The steps of 7 stop at row 238, so the last row needs its own look.
  EXPECT_EQ(pixel(399, 239), 0xABCD);
}

using GlyphTest = ScreenTest;

// Set and unset pixels are switched separately: with a flag off, that kind of pixel must keep what
// was on the screen, and with both off the glyph leaves no trace.
TEST_F(GlyphTest, PaintModes) {
  struct Case {
    bool paint_fg, paint_bg;
  };
  const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  const uint8_t code = 'A';
  for (const Case& c : cases) {
    clear_screen(kSentinel);
    draw_glyph(20, 30, 0xFFFF, 0x0000, code, c.paint_fg, c.paint_bg);
    for (int r = 0; r < 10; ++r) {
      for (int k = 0; k < 6; ++k) {
        // Column 0 is bit 5 of the row byte and column 5 is bit 0.
        bool set = (font_6x10[code * 10 + r] >> (5 - k)) & 1;
        uint16_t want = set ? (c.paint_fg ? 0xFFFF : kSentinel) : (c.paint_bg ? 0x0000 : kSentinel);
        ASSERT_EQ(pixel(20 + k, 30 + r), want)
            << c.paint_fg << c.paint_bg << " row " << r << " col " << k;
      }
    }
    // Nothing outside the cell.
    EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight) - touched(20, 30, 6, 10), 0);
  }
}

// As a signed char 0xE9 would be -23 and index in front of the font table.
TEST_F(GlyphTest, HighCodesAreNotSignExtended) {
  draw_glyph(0, 0, 0xFFFF, 0, 0xE9, true, true);
  EXPECT_TRUE(cell_is_glyph(0, 0, 0xE9, 0xFFFF, 0));
}

TEST_F(GlyphTest, FollowsTheCurrentFont) {
  select_font_8x8();
  draw_glyph(0, 0, 0xFFFF, 0, 0xDB, true, true);  // full block
  EXPECT_EQ(touched(0, 0, 8, 8), 64);
  EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), 64);
}

using TextTest = ScreenTest;

// Glyph 66 starts at x = 390. The pen can't move on from there, so the remaining four go to x = 0,
// one font height lower.
TEST_F(TextTest, SeventyCharactersWrapAfterSixtySix) {
  std::string s(70, 'X');
  draw_text_opaque(0, 0, s.c_str(), 0xFFFF, 0);
  for (int i = 0; i < 66; ++i) ASSERT_TRUE(cell_is_glyph(i * 6, 0, 'X', 0xFFFF, 0)) << i;
  EXPECT_EQ(touched(396, 0, 4, 10), 0);  // the rightmost columns are never written
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(cell_is_glyph(i * 6, 10, 'X', 0xFFFF, 0)) << i;
  EXPECT_EQ(touched(24, 10, 376, 10), 0);
  EXPECT_EQ(touched(0, 20, kScreenWidth, 220), 0);
}

TEST_F(TextTest, WrapContinuesAtTheLineStart) {
  std::string s(70, 'X');
  draw_text_opaque(100, 50, s.c_str(), 0xFFFF, 0);
  // The pen moves on while pen + 6 < 394: 49 glyphs on the first row, the
  // last at x = 388, and the other 21 from the line start below.
  EXPECT_TRUE(cell_is_glyph(388, 50, 'X', 0xFFFF, 0));
  EXPECT_EQ(touched(394, 50, 6, 10), 0);
  for (int i = 0; i < 21; ++i) EXPECT_TRUE(cell_is_glyph(100 + i * 6, 60, 'X', 0xFFFF, 0)) << i;
  EXPECT_EQ(touched(0, 60, 100, 10), 0);
  // The 21 glyphs end at 100 + 21 * 6 = 226, and the row is clean from there to the right edge.
  EXPECT_EQ(touched(226, 60, 174, 10), 0);
}

// The height limit is tested on a wrap, not on the starting row. Text that starts at y = 230 is
// drawn, but no wrap can reach that row, and what doesn't fit is dropped.
TEST_F(TextTest, BottomRowContinuesButAWrapFromItEnds) {
  std::string s(70, 'X');
  draw_text_opaque(0, 230, s.c_str(), 0xFFFF, 0);
  EXPECT_TRUE(cell_is_glyph(390, 230, 'X', 0xFFFF, 0));
  EXPECT_EQ(touched(0, 0, kScreenWidth, 230), 0);  // the 4 left over are not drawn anywhere
  clear_screen(kSentinel);
  // From y = 220 the wrap lands on 230, which is not above 240 - 10: stop.
  draw_text_opaque(0, 220, s.c_str(), 0xFFFF, 0);
  EXPECT_EQ(touched(0, 230, kScreenWidth, 10), 0);
  EXPECT_TRUE(cell_is_glyph(390, 220, 'X', 0xFFFF, 0));
}

TEST_F(TextTest, Utf8Pairs) {
  struct Case {
    const char* text;
    uint8_t first;
    int cells;
  };
  const Case cases[] = {
      {"\xC3\xA9", 0xE9, 1},  // small e with acute
      {"\xC2\xB0", 0xB0, 1},  // degree sign
      {"a\xC3", 'a', 2},      // a lone lead byte at the end is its own glyph
      {"\xE9", 0xE9, 1},      // a Latin-1 byte outside a pair
      {"\xC4\x80", 0xC4, 2},  // other lead bytes are plain glyphs
  };
  for (const Case& c : cases) {
    clear_screen(kSentinel);
    draw_text_opaque(0, 0, c.text, 0xFFFF, 0);
    EXPECT_TRUE(cell_is_glyph(0, 0, c.first, 0xFFFF, 0)) << c.text;
    // An opaque cell writes all its 6 x 10 pixels, so the number of touched pixels tells how many
    // glyphs the bytes became.
    EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), c.cells * 60) << c.text;
  }
  // The byte after this lead byte is the string's terminator. Taking the two as a pair would lose
  // the glyph and step past the end of the string.
  clear_screen(kSentinel);
  draw_text_opaque(0, 0, "a\xC3", 0xFFFF, 0);
  EXPECT_TRUE(cell_is_glyph(6, 0, 0xC3, 0xFFFF, 0));
}

// With no current_background, draw_text paints the unset pixels black, so three spaces blacken 3 x
// 60 pixels.
TEST_F(TextTest, SpacesWithoutBackgroundDrawBlackBars) {
  draw_text(10, 10, "   ", 0xFFFF);
  EXPECT_EQ(touched(10, 10, 18, 10), 180);
  for (int x = 10; x < 28; ++x) EXPECT_EQ(pixel(x, 15), 0);
  EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), 180);
}

TEST_F(TextTest, OverKeepsUnsetPixels) {
  draw_text_over(0, 0, "A", 0xFFFF);
  int set = 0;
  for (int r = 0; r < 10; ++r)
    for (int k = 0; k < 6; ++k) set += (font_6x10['A' * 10 + r] >> (5 - k)) & 1;
  // Only the set bits of the glyph may reach the screen, so the count must equal the number of set
  // bits in the table.
  EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), set);
}

// A truecolour picture whose first three bytes per pixel are red, green and
// blue, every pixel different.
SDL_Surface* make_rgb_picture(int w, int h) {
  // The caller owns the surface and frees it.
  SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
  for (int y = 0; y < h; ++y) {
    // Rows are found through the pitch, since SDL may pad them: ten pixels take 30 bytes but the
    // row is longer.
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < w; ++x) {
      // Only the low byte of x is kept, so column 399 holds 143. Checks beyond column 255 must
      // mask their expected values in the same way.
      row[x * 3 + 0] = static_cast<uint8_t>(x);
      row[x * 3 + 1] = static_cast<uint8_t>(y);
      row[x * 3 + 2] = static_cast<uint8_t>(x ^ y);
    }
  }
  return s;
}

TEST_F(TextTest, UnsetPixelsShowTheBackgroundAtTheSamePlace) {
  SDL_Surface* bg = make_rgb_picture(400, 240);
  current_background = bg;
  draw_text(100, 50, " A", 0xFFFF);
  for (int r = 0; r < 10; ++r) {
    for (int k = 0; k < 12; ++k) {
      int x = 100 + k, y = 50 + r;
      // Columns 0 to 5 belong to the space and show only background. The A starts at column 6,
      // where the shift is 5, and ends at column 11 with shift 0.
      bool set = k >= 6 && ((font_6x10['A' * 10 + r] >> (11 - k)) & 1);
      uint16_t want = set ? 0xFFFF : screen_color(x, y, x ^ y);
      ASSERT_EQ(pixel(x, y), want) << x << "," << y;
    }
  }
  // The pointer is cleared before the picture is freed, or later text would read released memory.
  current_background = nullptr;
  SDL_FreeSurface(bg);
}

TEST_F(TextTest, SmallOrPalettedBackgroundsAreReadSafely) {
  // Smaller than the screen: outside it the text cells are black.
  SDL_Surface* small = make_rgb_picture(10, 10);
  current_background = small;
  draw_text(0, 0, "   ", 0xFFFF);
  EXPECT_EQ(pixel(5, 5), screen_color(5, 5, 0));
  // Column 12 lies in the third space's cell but outside the ten-pixel picture.
  EXPECT_EQ(pixel(12, 5), 0);
  draw_text(390, 230, " ", 0xFFFF);
  EXPECT_EQ(pixel(392, 235), 0);
  // current_background keeps pointing at this picture until the paletted one replaces it, so
  // nothing may draw text in between.
  SDL_FreeSurface(small);
  // Eight bits per pixel: decoded through its palette.
  SDL_Surface* paletted = SDL_CreateRGBSurface(SDL_SWSURFACE, 400, 240, 8, 0, 0, 0, 0);
  SDL_Color colours[1] = {{200, 100, 50, 0}};
  SDL_SetColors(paletted, colours, 0, 1);
  // Every pixel becomes index 0, the one palette entry set above.
  std::memset(paletted->pixels, 0, paletted->pitch * paletted->h);
  current_background = paletted;
  draw_text(0, 0, " ", 0xFFFF);
  EXPECT_EQ(pixel(3, 3), screen_color(200, 100, 50));
  current_background = nullptr;
  SDL_FreeSurface(paletted);
}

// The sizes are inclusive as in fill_rect: 3 and 2 restore 4 x 3 = 12 pixels, and 0 and 0 restore
// one.
TEST_F(TextTest, RestoreBackgroundRect) {
  restore_background_rect(5, 5, 3, 2);  // no background: black
  EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), 12);
  EXPECT_EQ(pixel(8, 7), 0);
  SDL_Surface* bg = make_rgb_picture(400, 240);
  current_background = bg;
  clear_screen(kSentinel);
  restore_background_rect(200, 100, 0, 0);
  EXPECT_EQ(pixel(200, 100), screen_color(200, 100, 200 ^ 100));
  EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), 1);
  restore_background_rect(398, 238, 10, 10);  // clipped at the corner
  // The picture stores single bytes, so the expected red is 399 & 0xFF = 143 and the blue is 352 &
  // 0xFF = 96.
  EXPECT_EQ(pixel(399, 239), screen_color(399 & 0xFF, 239, (399 ^ 239) & 0xFF));
  current_background = nullptr;
  SDL_FreeSurface(bg);
}

TEST_F(TextTest, BlitImageCopiesAndNullChangesNothing) {
  blit_image(0, 0, nullptr);
  EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), 0);
  SDL_Surface* pic = make_rgb_picture(4, 4);
  blit_image(396, 236, pic);
  // The picture's last pixel (3, 3) lands in the screen's corner; its blue is 3 ^ 3 = 0.
  EXPECT_EQ(pixel(399, 239), screen_color(3, 3, 0));
  EXPECT_EQ(touched(0, 0, kScreenWidth, kScreenHeight), 16);
  SDL_FreeSurface(pic);
}

}  // namespace
