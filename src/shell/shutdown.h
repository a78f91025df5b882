// The ways out of the program: the orderly end (the main menu's Exit, the
// quit event) and the at-exit handler.
#pragma once

// Closes the audio device, shuts the display library down and ends the
// process with status (the at-exit handler then runs).
[[noreturn]] void quit_program(int status);
// At-exit handler: closes the standard streams, then the device layer
// (clock back to 336 MHz, registers released, streams flushed, sync).
void exit_cleanup();
