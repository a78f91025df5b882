// The ways out of the program: the orderly end (the main menu's Exit, the
// quit event) and the at-exit handler.
#pragma once

// Closes the audio device, shuts the display library down and ends the
// process with status (the at-exit handler then runs). The screen that
// holds unsaved work (set_quit_saver) saves it first.
[[noreturn]] void quit_program(int status);
// What quit_program runs first, whichever way out was taken (Exit, the
// quit chord, the window closed, SIGTERM); null for nothing. The screen
// that sets it clears it when it closes.
void set_quit_saver(void (*saver)());
// At-exit handler: closes the standard streams, then the device layer
// (clock back to 336 MHz, registers released, streams flushed, sync).
void exit_cleanup();
