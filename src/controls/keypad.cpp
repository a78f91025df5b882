// On-screen keypad: not built yet; these do nothing and the keypad never shows.
#include "controls/keypad.h"

bool keypad_shown() { return false; }
int keypad_step() { return 0; }
void draw_keypad_overlay(int, int) {}
