// Joystick options menu
#pragma once

// Runs the joystick menu until the user leaves; returns 1.
int run_joystick_menu();
