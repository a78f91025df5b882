// Key-mapping menu
#pragma once

// Runs the key-mapping menu until the user leaves; returns 1.
int run_keyboard_menu();
