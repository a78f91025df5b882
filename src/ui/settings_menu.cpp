// Settings menu: not built yet; opening it shows nothing and returns at once.
#include "ui/settings_menu.h"

int run_settings_menu() { return 1; }
