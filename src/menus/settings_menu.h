// Settings menu: edits a copy of the run-time settings, which become active
// when the user leaves with SELECT or "Back to Menu", saves or resets; A
// leaves without applying. Loads, saves and resets the game's ".set" file.
#pragma once

#include <cstdint>

#include "menus/menu_rules.h"

// The highlighted entry 0..kSettingsEntryCount-1, kept between openings;
// the first opening highlights "Load settings".
extern int settings_selection;

constexpr int kSettingsEntryCount = 15;
constexpr int kSettingsFirstEntry = 8;  // "Load settings"

// Runs the settings menu until the user leaves; returns 1.
int run_settings_menu();
// The help background, the fourteen entries from the editing copy, the
// header; not presented.
void draw_settings_menu();

// What a button mask does in the settings menu.
MenuChoice settings_menu_choice(uint32_t mask);
