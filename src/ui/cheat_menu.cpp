// Cheat menu: not built yet; opening it shows nothing and returns at once.
#include "ui/cheat_menu.h"

int run_cheat_menu() { return 1; }
