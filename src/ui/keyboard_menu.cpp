// Key-mapping menu: not built yet; opening it shows nothing and returns at once.
#include "ui/keyboard_menu.h"

int run_keyboard_menu() { return 1; }
