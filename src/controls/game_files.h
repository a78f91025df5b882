// The order in which the per-game files are read when the game changes and
// at start-up.
#pragma once

// After a cartridge or state load: key mapping, joystick, cheats, settings.
void load_game_files();
// Start-up defaults, in order: settings, joystick, key mapping.
void reset_controls_defaults();
// Start-up files of the game "default", in order: settings, key mapping,
// joystick, cheats.
void load_startup_game_files();
