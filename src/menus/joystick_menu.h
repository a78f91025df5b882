// Joystick options menu: which controller the buttons drive, the d-pad /
// stick swap, autofire and its speed, and the game's ".joy" file. Edits
// are made on a copy that becomes active on SELECT, "Back to Menu" or a
// save; A leaves without them.
#pragma once

#include <cstdint>

// The editing copy of the four joystick fields of the settings.
struct JoystickEdit {
  int32_t active_joystick;   // 0 player 1, other player 2
  int32_t reverse_analog;    // 0/1
  int32_t auto_fire;         // 0/1
  int32_t auto_fire_period;  // 0..19, shown plus 1
};

struct JoystickMenu {
  JoystickEdit edit;  // meaningful while the menu is open
  int selection;      // 0..7, kept between openings
};
extern JoystickMenu joystick_menu;

// Index of "Load joystick", highlighted at the first opening.
constexpr int kJoystickFirstSelection = 4;

// Runs the joystick menu until the user leaves; returns 1.
int run_joystick_menu();
// Draws the whole menu from the editing copy (no present).
void draw_joystick_menu();
