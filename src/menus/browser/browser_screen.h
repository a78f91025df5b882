// The file browser's screen and button loop over its list.
#pragma once

#include "controls/dir_list.h"
#include "menus/browser/browser_state.h"

// Lists start (a directory path starting with "./" and ending with "/") and
// lets the user move through the tree, jump by letter with the on-screen
// keypad and delete files. Returns 1 with chosen (kPathSize bytes) holding
// the chosen file's path and start updated to its directory, or 0 when the
// user backed out. A delete also makes its directory the new start. memory
// gives the kind listed and keeps the highlight and the letter jump; table
// holds the list.
int browse_files(BrowserMemory& memory, DirTable& table, char* chosen, char* start);
