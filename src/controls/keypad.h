// On-screen keypad: the calls the rest of the program makes into it.
#pragma once

// Whether the keypad is shown over the game.
bool keypad_shown();
// In-game handler: shows the keypad on the first call (START), then runs
// once per frame while it is shown. 1 when a character was chosen, else 0.
int keypad_step();
// Draws the keypad over the screen with its box offset by (dx, dy) from the
// bottom-right corner.
void draw_keypad_overlay(int dx, int dy);
