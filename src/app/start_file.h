// The game named on the command line: checked before the display opens,
// loaded into the started machine as the file browser loads its kind, and
// the run begun in it instead of in the main menu.
#pragma once

// Whether path names a file the program can start from: it exists, is not
// a directory, can be read, and is a cartridge (.col, .rom), an archive
// (.zip) or a save state (.sta, .stz). Otherwise one line on standard error
// ("cvemu: <path>: <why>") and false.
bool check_start_file(const char* path);

// Loads path (checked) into the machine, which start-up has made ready
// with the default cartridge: the game's name, slots and per-game files
// follow it, and the first frame goes to the game, with its sound, instead
// of the main menu. A file that does not load leaves one line on standard
// error and gives false.
bool start_in_file(const char* path);
