// What every menu of the program shares: the button masks, the colours, the
// one-second status message, the space-padded value fields, the game-name
// header, and the way back to the game. The readings come from
// menu_reader.h, the entries' loop from menu_table.h.
#pragma once

#include <cstdint>

#include "controls/buttons.h"
#include "menus/menu_reader.h"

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

// Status messages stay this long, input unread.
constexpr uint32_t kStatusMessageMs = 1000;
constexpr int kStatusX = 130, kStatusY = 110;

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
