// A 400x240x16 screen on the display library's dummy driver, the 6x10 font
// current and no background: the state every drawing test starts from.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "draw/draw.h"
#include "draw/font.h"
#include "draw/screen.h"

class ScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen_surface = SDL_SetVideoMode(kScreenWidth, kScreenHeight, 16, SDL_SWSURFACE);
    ASSERT_NE(screen_surface, nullptr) << SDL_GetError();
  }
  static void TearDownTestSuite() {
    screen_surface = nullptr;
    SDL_Quit();
  }
  void SetUp() override {
    select_font_6x10();
    current_background = nullptr;
    clear_screen(kSentinel);
  }

  static uint16_t pixel(int x, int y) {
    return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(screen_surface->pixels) +
                                             y * screen_surface->pitch)[x];
  }
  static void set_pixel(int x, int y, uint16_t c) {
    reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(screen_surface->pixels) +
                                y * screen_surface->pitch)[x] = c;
  }
  // Pixels of the rectangle that differ from the sentinel.
  static int touched(int x, int y, int w, int h) {
    int n = 0;
    for (int py = y; py < y + h; ++py)
      for (int px = x; px < x + w; ++px) n += pixel(px, py) != kSentinel;
    return n;
  }
  // Whether the 6x10 cell at (x, y) shows glyph code in fg on bg.
  static bool cell_is_glyph(int x, int y, uint8_t code, uint16_t fg, uint16_t bg) {
    for (int r = 0; r < 10; ++r) {
      for (int k = 0; k < 6; ++k) {
        bool set = (font_6x10[code * 10 + r] >> (5 - k)) & 1;
        if (pixel(x + k, y + r) != (set ? fg : bg)) return false;
      }
    }
    return true;
  }

  static constexpr uint16_t kSentinel = 0x1234;
};
