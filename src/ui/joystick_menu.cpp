// Joystick options menu: not built yet; opening it shows nothing and returns at once.
#include "ui/joystick_menu.h"

int run_joystick_menu() { return 1; }
