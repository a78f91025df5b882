// Cheat menu
#pragma once

// Runs the cheat menu until the user leaves; returns 1.
int run_cheat_menu();
