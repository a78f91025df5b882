// Joystick options: the controller, direction swap and autofire fields of
// the settings, and the per-game ".joy" file carrying two of them.
#pragma once

void reset_joystick();
// 0 on success, 1 when the file cannot be written.
int save_joystick(const char* path);
// 0 on success, 1 when the file cannot be opened (nothing changes).
int load_joystick(const char* path);
int save_game_joystick();
// Loads the current game's ".joy" file when it exists; 0, or 1 when it
// exists but cannot be read.
int load_game_joystick();
