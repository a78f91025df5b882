// Settings menu
#pragma once

// Runs the settings menu until the user leaves; returns 1.
int run_settings_menu();
