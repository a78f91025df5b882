// File browser
#pragma once

#include "controls/dir_list.h"
#include "menus/browser/browser_state.h"

// Runs the file browser for a kind (1 to 5, or 7). Returns 1 when a file
// was chosen and loaded, -1 when its loader failed, 0 when the user left
// without choosing; the caller shows the outcome.
int run_file_browser(int kind);
// The same on memory, what the browser remembers between openings, listing
// into table (run_file_browser hands it the program's ones).
int run_file_browser_on(BrowserMemory& memory, DirTable& table, int kind);
