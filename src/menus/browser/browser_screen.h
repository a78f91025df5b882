// The file browser's screen and button loop over its list.
#pragma once

// Lists start (a directory path starting with "./" and ending with "/") and
// lets the user move through the tree, jump by letter with the on-screen
// keypad and delete files. Returns 1 with chosen (kPathSize bytes) holding
// the chosen file's path and start updated to its directory, or 0 when the
// user backed out. A delete also makes its directory the new start.
int browse_files(char* chosen, char* start);
