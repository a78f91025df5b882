#include "controls/joystick.h"

void reset_joystick() {}
int save_joystick(const char*) { return 1; }
int load_joystick(const char*) { return 1; }
int save_game_joystick() { return 1; }
int load_game_joystick() { return 0; }
