// The menu conventions shared by every menu: repeat filter, status
// messages, padded fields, the header and the way back to the game.
#include "menus/menu_loop.h"

#include <cstdio>
#include <cstring>

#include "audio/audio_device.h"
#include "controls/app_state.h"
#include "controls/host.h"
#include "draw/draw.h"
#include "machine/audio.h"
#include "menus/menu_table.h"

namespace {

constexpr int kHeaderChars = 29;
constexpr int kHeaderRight = 340;
constexpr int kHeaderY = 5;

}  // namespace

uint16_t menu_cyan() { return screen_color(0, 255, 255); }
uint16_t menu_grey() { return screen_color(128, 128, 128); }
uint16_t menu_red() { return screen_color(255, 0, 0); }
uint16_t menu_green() { return screen_color(0, 255, 0); }
uint16_t menu_yellow() { return screen_color(255, 255, 0); }
uint16_t menu_pink() { return screen_color(255, 0, 128); }
uint16_t menu_white() { return screen_color(255, 255, 255); }

// Grey breaks out to the final return, which also serves a value outside the enumeration. Having
// no default lets compilers warn when a new colour is not handled.
uint16_t menu_colour(MenuColour c) {
  switch (c) {
    case MenuColour::green:
      return menu_green();
    case MenuColour::red:
      return menu_red();
    case MenuColour::grey:
      break;
  }
  return menu_grey();
}

// The remainder takes the sign of the dividend in C++, hence the added count: from 0 by -1 over 16
// entries gives -1, then 15. count must not be 0.
int wrap_step(int from, int step, int count) { return ((from + step) % count + count) % count; }

StatusText save_result_text(int save_result) {
  return save_result == 0 ? StatusText{"File saved !", menu_yellow()}
                          : StatusText{"Can't save file !", menu_red()};
}

// Callers must test text for null before drawing it, as load_from_browser() does.
StatusText load_result_text(int browser_result) {
  if (browser_result == 0) return {nullptr, 0};
  return browser_result == 1 ? StatusText{"File loaded !", menu_yellow()}
                             : StatusText{"Can't load file !", menu_red()};
}

void show_message_at(int x, int y, const char* text, uint16_t colour) {
  draw_text(x, y, text, colour);
  present_screen();
  host_delay(kStatusMessageMs);
}

void show_status_message(const char* text, uint16_t colour) {
  show_message_at(kStatusX, kStatusY, text, colour);
}

// A negative n would put the terminator before the buffer, so it is ignored. "- used" padded to 32
// gains 26 spaces; a longer text skips the loop and is cut by the terminator.
void pad_text(char* text, int n) {
  if (n < 0) return;
  const size_t len = std::strlen(text);
  for (size_t i = len; i < static_cast<size_t>(n); ++i) text[i] = ' ';
  text[n] = '\0';
}

void draw_game_header() {
  char text[sizeof "Game: " + kPathSize];
  std::snprintf(text, sizeof text, "Game: %s", app.game_name);
  // For a shorter title this lands behind the terminator already written and changes nothing.
  text[kHeaderChars] = '\0';  // at most 29 characters
  const int len = static_cast<int>(std::strlen(text));
  // Each character takes 6 pixels: a full 29-character title starts at 340 - 174 = 166, a
  // 16-character one at 244.
  draw_text(kHeaderRight - 6 * len, kHeaderY, text, menu_white());
}

// Waiting for release comes first so that the button that closed the menu is not still held when
// the game resumes.
void leave_menu_to_game() {
  wait_buttons_released();
  blank_screen();
  audio_resume(app.settings.snd_enable);
}
