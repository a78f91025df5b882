// Key-mapping menu: the three layers of the key map one button at a time,
// the on-screen keypad's skin, and the game's ".kbd" file. Edits are made
// on a copy that becomes active on SELECT, "Back to Menu" or a save; A
// leaves without them. START opens the keypad to pick a key for the
// highlighted button.
#pragma once

#include "controls/keymap.h"

struct KeyboardMenu {
  KeyMap edit;       // the editing copy, meaningful while the menu is open
  int layer;         // shown layer: kLayerStandard, kLayerL or kLayerR; kept
  int selection;     // 0..21, kept between openings
  bool keypad_pick;  // the keypad is shown to pick a key
};
extern KeyboardMenu keyboard_menu;

// Index of "Load Keyboard", highlighted at the first opening.
constexpr int kKeyboardFirstSelection = 17;
// Entries 2..16 are the buttons' lines.
constexpr int kKeyboardFirstButtonLine = 2;
constexpr int kKeyboardLastButtonLine = 16;

// Runs the key-mapping menu until the user leaves; returns 1.
int run_keyboard_menu();
// Draws the whole menu from the editing copy (no present, no keypad).
void draw_keyboard_menu();
// The button a line edits, or -1 for the other entries.
int keyboard_line_button(int entry);
