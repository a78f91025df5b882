// Set-up of the cheat menu's screen tests: the cheat fixture (virtual clock,
// scratch data directory, machine image, menu in its program-start state)
// on a 400x240 screen of the display library's dummy driver, with scripted
// presses and a check of the text drawn at a place.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "draw/draw.h"
#include "draw/font.h"
#include "draw/screen.h"
#include "menus/cheats/cheat_fixture.h"
#include "menus/cheats/cheat_import_view.h"
#include "menus/cheats/cheat_menu.h"
#include "menus/cheats/cheat_menu_screen.h"
#include "menus/watchdog.h"

class CheatScreenTest : public CheatTest {
 protected:
  // Every reading of the clock advances it this much, so each scripted
  // press comes more than 150 ms after the one before and counts as new.
  static constexpr uint32_t kReadingStepMs = 200;
  static constexpr int kGlyphWidth = 6;
  static constexpr int kGlyphHeight = 10;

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
    CheatTest::SetUp();
    select_font_6x10();
    current_background = nullptr;
    host_virtual_set_tick_step(kReadingStepMs);
  }

  // A script for one opening starts on an empty queue with a reading of
  // nothing held, which is all the wait for release on entry takes.
  static void begin_script() {
    if (host_virtual_pending() == 0) host_virtual_push_other();
  }

  // Press and release of each button in turn.
  static void press(std::initializer_list<uint16_t> codes) {
    begin_script();
    for (uint16_t code : codes) {
      host_virtual_push_key(code, true);
      host_virtual_push_key(code, false);
    }
  }
  static void press_times(uint16_t code, int times) {
    for (int i = 0; i < times; ++i) press({code});
  }
  // The buttons pressed together, then released.
  static void chord(std::initializer_list<uint16_t> codes) {
    begin_script();
    for (uint16_t code : codes) host_virtual_push_key(code, true);
    for (uint16_t code : codes) host_virtual_push_key(code, false);
  }
  // DOWN presses that move the highlight from one item to another.
  static void move_down(int from, int to) {
    press_times(kCodeDown,
                ((to - from) % kCheatMenuItemCount + kCheatMenuItemCount) % kCheatMenuItemCount);
  }

  // One opening of the menu on the script queued so far, which must leave
  // it; the whole script is used up.
  int run_menu() {
    Watchdog watchdog(10, "run_cheat_menu");
    const int result = run_cheat_menu(ctx_);
    EXPECT_EQ(host_virtual_pending(), 0) << "the script was not used up";
    return result;
  }

  static uint16_t pixel(int x, int y) {
    return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(screen_surface->pixels) +
                                             y * screen_surface->pitch)[x];
  }
  static void set_pixel(int x, int y, uint16_t c) {
    reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(screen_surface->pixels) +
                                y * screen_surface->pitch)[x] = c;
  }
  // Whether the screen shows exactly text in colour at (x, y): the region is
  // drawn again with draw_text and compared, then put back.
  static bool shows_text(int x, int y, const std::string& text, TextColour colour) {
    const int w = kGlyphWidth * static_cast<int>(text.size());
    std::vector<uint16_t> before;
    for (int py = y; py < y + kGlyphHeight; ++py)
      for (int px = x; px < x + w; ++px) before.push_back(pixel(px, py));
    draw_text(x, y, text.c_str(), cheat_text_colour(colour));
    bool same = true;
    size_t i = 0;
    for (int py = y; py < y + kGlyphHeight; ++py)
      for (int px = x; px < x + w; ++px, ++i) {
        same = same && pixel(px, py) == before[i];
        set_pixel(px, py, before[i]);
      }
    return same;
  }
  // Pixels of the rectangle that are not black.
  static int lit(int x, int y, int w, int h) {
    int n = 0;
    for (int py = y; py < y + h; ++py)
      for (int px = x; px < x + w; ++px) n += pixel(px, py) != 0;
    return n;
  }
  static std::string padded(const std::string& text, size_t n) {
    std::string out = text.substr(0, n);
    out.resize(n, ' ');
    return out;
  }

  void write_list(const std::string& text) { write_file(path("cheat.txt"), text); }
  void load_table(const std::string& text) {
    write_file(path("cht/table.cht"), text);
    load_cheats(path("cht/table.cht").c_str());
  }
};
