// Main menu: not built yet; opening it returns at once.
#include "ui/main_menu.h"

int selected_slot = 0;

void run_main_menu() {}
