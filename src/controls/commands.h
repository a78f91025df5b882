// Emulator commands: the key codes 21..30 that a mapping entry can hold
// instead of a ColecoVision key, at most one per second.
#pragma once

#include <cstdint>

// Carries out one command code (21..30) unless another was carried out
// within the last second.
void run_command(int32_t code);
// Turns autofire on or off, releasing the fire key if autofire holds it.
void set_autofire(bool on);
// Fire key of the active controller: "FIRE2" for player 2, else "FIRE1".
int32_t autofire_key();
// Last command time back to 0 (program start; tests).
void init_commands();
