// The order in which the per-game files are read.
#include "controls/game_files.h"

#include "controls/cheats.h"
#include "controls/joystick.h"
#include "controls/keymap.h"
#include "controls/settings.h"

void load_game_files() {
  load_game_key_map();
  load_game_joystick();
  load_game_cheats();
  load_game_settings();
}

void reset_controls_defaults() {
  reset_settings();
  reset_joystick();  // after the settings: its autofire period (10) wins
  reset_key_map();
}

void load_startup_game_files() {
  load_game_settings();
  load_game_key_map();
  load_game_joystick();
  load_game_cheats();
}
