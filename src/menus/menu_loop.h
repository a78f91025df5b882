// What every menu of the program shares: the repeat filter of a held
// button, the one-second status message, the space-padded value fields, the
// game-name header, and the way back to the game.
//
// A menu redraws everything, presents, then asks next_menu_press for a
// button mask to act on:
//
//   MenuRepeat repeat;
//   for (;;) {
//     draw_my_menu();
//     present_screen();
//     const uint32_t m = next_menu_press(repeat);
//     if (m == 0) continue;            // held and within 150 ms: redraw
//     ... act; set repeat.last = 0 to take the next poll as new ...
//   }
#pragma once

#include <cstdint>

#include "controls/buttons.h"

// Button masks of the menus (bit i = button i of the button table).
constexpr uint32_t kMaskUp = 1u << kButtonUp;
constexpr uint32_t kMaskRight = 1u << kButtonRight;
constexpr uint32_t kMaskDown = 1u << kButtonDown;
constexpr uint32_t kMaskLeft = 1u << kButtonLeft;
constexpr uint32_t kMaskY = 1u << kButtonY;
constexpr uint32_t kMaskB = 1u << kButtonB;
constexpr uint32_t kMaskX = 1u << kButtonX;
constexpr uint32_t kMaskA = 1u << kButtonA;
constexpr uint32_t kMaskSelect = 1u << kButtonSelect;
constexpr uint32_t kMaskStart = 1u << kButtonStart;
constexpr uint32_t kMaskLTrigger = 1u << kButtonLTrigger;
constexpr uint32_t kMaskRTrigger = 1u << kButtonRTrigger;

// An unchanged mask is acted on again only after more than this.
constexpr uint32_t kMenuRepeatUs = 150000;
// Status messages stay this long, input unread.
constexpr uint32_t kStatusMessageMs = 1000;
constexpr int kStatusX = 130, kStatusY = 110;

// The last acted-upon mask and its time. last = 0 makes the next poll new.
struct MenuRepeat {
  uint32_t last = 0;
  uint32_t last_time = 0;
};

// Waits for a reading with a button down (wait_button_press). Returns its
// mask when it is to be acted on (and records it as acted on: last_time;
// the caller sets last as its rule says), or 0 when it is the same mask as
// the last one within kMenuRepeatUs (the caller redraws and asks again).
uint32_t next_menu_press(MenuRepeat& repeat);
// The mask of the reading next_menu_press last returned or filtered.
uint32_t last_menu_mask();

// Common colours of the menus, as screen pixels.
uint16_t menu_cyan();
uint16_t menu_grey();
uint16_t menu_red();
uint16_t menu_green();
uint16_t menu_yellow();
uint16_t menu_pink();
uint16_t menu_white();

// The highlight moved by step over count entries, wrapping at both ends.
int wrap_step(int from, int step, int count);

// The message a file operation's result calls for: a save gives 0 on
// success; a load through the file browser 1 (loaded), -1 (failed) or 0
// (backed out, nothing to say: text is null).
struct StatusText {
  const char* text;
  uint16_t colour;
};
StatusText save_result_text(int save_result);
StatusText load_result_text(int browser_result);

// Draws text at the status position over what the caller has redrawn,
// presents, and sleeps one second (no input is read meanwhile).
void show_status_message(const char* text, uint16_t colour);
// The same at any position.
void show_message_at(int x, int y, const char* text, uint16_t colour);

// Pads text with spaces to exactly n characters, or cuts it to n, and
// terminates it; the buffer holds at least n + 1 bytes.
void pad_text(char* text, int n);
// "Game: <name>" in white, at most 29 characters, ending at x = 340, y = 5.
void draw_game_header();

// Back to the game: all buttons released, the screen cleared black and
// presented twice, the sound resumed when it is enabled.
void leave_menu_to_game();
