// Program start-up and shutdown: the order in which the display, audio,
// machine and configuration come up, the hand-over to the processor, and
// the ways out.
#pragma once

#include "shell/shutdown.h"

// Fills in the tables through which the core and the controls call up into
// the program around them (frame input and presentation, the current game,
// the main menu, the save slots, the screenshot).
void install_hooks();
// The main sequence; 0 after a run, 1 when start-up failed (a line on
// standard error names what is missing). With start_file (checked by
// check_start_file) the run begins in that game instead of the main menu,
// and a start_file that does not load is a failed start-up.
int run_emulator(const char* start_file = nullptr);
// Display library, font, screen and work surfaces, splash, thumbnails,
// audio. 1 on success, 0 on failure (reported on standard error).
int init_display();
// Machine memory, BIOS, default cartridge, palette, defaults, the "default"
// game's files, clock, reset, start_file when given, then the processor's
// run. 1 after the run loop ended, 0 when start-up failed (reported on
// standard error).
int start_machine(const char* start_file = nullptr);
