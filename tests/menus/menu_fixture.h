// What the menu tests start from: the slot fixture's data directory and
// machine, a 400x240 screen on the dummy driver, the virtual clock with an
// empty event queue, the settings at their defaults, and a record of every
// presented screen (the display library's flip is replaced in the test
// program, so each present is seen as it happens, status messages included).
//
// Include it from one source file per test program only: it defines the
// flip.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/app_state.h"
#include "controls/buttons.h"
#include "controls/host.h"
#include "controls/settings.h"
#include "draw/draw.h"
#include "draw/font.h"
#include "menus/menu_loop.h"
#include "menus/slots_fixture.h"
#include "menus/watchdog.h"

// Linux key codes of the handheld's buttons.
enum : uint16_t {
  kKeyUp = 103,
  kKeyRight = 106,
  kKeyDown = 108,
  kKeyLeft = 105,
  kKeyY = 57,
  kKeyB = 29,
  kKeyX = 56,
  kKeyA = 42,
  kKeySelect = 1,
  kKeyStart = 28,
  kKeyL = 15,
  kKeyR = 14,
};

// One presented screen, as far as the tests look at it.
struct Shown {
  int highlight = -1;   // the entry drawn in cyan, -1 none, -2 several
  std::string message;  // the status message at the menu's place, or ""
  uint16_t colour = 0;  // its colour
};

inline std::vector<Shown> shown_screens;
inline std::function<Shown()> read_shown_screen;

extern "C" int SDL_Flip(SDL_Surface*) {
  if (read_shown_screen) shown_screens.push_back(read_shown_screen());
  return 0;
}

// Set while a test runs a menu that must return: a menu that ends the
// program instead (the exit path) fails the test program rather than
// ending it with status 0.
inline bool menu_must_return = false;

inline void fail_when_a_menu_ended_the_program() {
  if (!menu_must_return) return;
  std::fputs("a menu ended the program where it had to return\n", stderr);
  std::_Exit(1);
}

class MenuTest : public SlotsTest {
 protected:
  static void SetUpTestSuite() {
    static const bool guarded = std::atexit(fail_when_a_menu_ended_the_program) == 0;
    ASSERT_TRUE(guarded);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen_surface = SDL_SetVideoMode(kScreenWidth, kScreenHeight, 16, SDL_SWSURFACE);
    ASSERT_NE(screen_surface, nullptr) << SDL_GetError();
  }
  static void TearDownTestSuite() {
    screen_surface = nullptr;
    SDL_Quit();
  }
  void SetUp() override {
    SlotsTest::SetUp();
    select_font_6x10();
    std::snprintf(app.game_name, sizeof app.game_name, "game");
    reset_settings();
    host_use_virtual();
    host_virtual_reset(10000);
    init_input();
    shown_screens.clear();
  }
  void TearDown() override {
    read_shown_screen = nullptr;
    SlotsTest::TearDown();
  }

  static uint16_t pixel(int x, int y) {
    return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(screen_surface->pixels) +
                                             y * screen_surface->pitch)[x];
  }
  // Pixels of the colour in the w x h rectangle at (x, y).
  static int count(int x, int y, int w, int h, uint16_t colour) {
    int n = 0;
    for (int py = y; py < y + h; ++py)
      for (int px = x; px < x + w; ++px) n += pixel(px, py) == colour;
    return n;
  }
  // Whether text is drawn at (x, y) in colour: exactly the set bits of its
  // 6x10 glyphs have that colour.
  static bool shows_text(int x, int y, const std::string& text, uint16_t colour) {
    for (size_t i = 0; i < text.size(); ++i) {
      const uint8_t code = static_cast<uint8_t>(text[i]);
      for (int r = 0; r < 10; ++r) {
        for (int k = 0; k < 6; ++k) {
          const bool set = (font_6x10[code * 10 + r] >> (5 - k)) & 1;
          const bool is = pixel(x + static_cast<int>(i) * 6 + k, y + r) == colour;
          if (set != is) return false;
        }
      }
    }
    return true;
  }
  // The entry whose label row holds cyan, among rows at the given y.
  static int cyan_row(const std::vector<int>& rows, int x, int w) {
    int found = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (count(x, rows[i], w, 10, menu_cyan()) == 0) continue;
      found = found == -1 ? static_cast<int>(i) : -2;
    }
    return found;
  }
  // Which of the messages is drawn at (x, y), in which of the colours.
  static void find_message(Shown& s, int x, int y, const std::vector<std::string>& messages) {
    for (const std::string& m : messages) {
      for (uint16_t c : {menu_yellow(), menu_red()}) {
        if (shows_text(x, y, m, c)) {
          s.message = m;
          s.colour = c;
          return;
        }
      }
    }
  }

  // Runs a menu that has to return, under a watchdog.
  template <typename Menu>
  static int run_returning(Menu menu, const char* what) {
    Watchdog watchdog(10, what);
    menu_must_return = true;
    const int result = menu();
    menu_must_return = false;
    return result;
  }

  // A button pressed and released.
  static void tap(uint16_t code) {
    host_virtual_push_key(code, true);
    host_virtual_push_key(code, false);
  }
  // Readings that change nothing: n events that are no button.
  static void idle(int n) {
    for (int i = 0; i < n; ++i) host_virtual_push_other();
  }
  // Taps with a pause after each, so that the same button twice is not
  // taken for a held one.
  static void taps(uint16_t code, int n) {
    for (int i = 0; i < n; ++i) {
      tap(code);
      idle(2);
    }
  }

  // The messages seen, in order, each once per showing.
  static std::vector<std::string> messages_seen() {
    std::vector<std::string> out;
    std::string previous;
    for (const Shown& s : shown_screens) {
      if (!s.message.empty() && s.message != previous) out.push_back(s.message);
      previous = s.message;
    }
    return out;
  }
  // The highlights seen, each change once.
  static std::vector<int> highlights_seen() {
    std::vector<int> out;
    for (const Shown& s : shown_screens) {
      if (s.highlight < 0) continue;
      if (out.empty() || out.back() != s.highlight) out.push_back(s.highlight);
    }
    return out;
  }
};
