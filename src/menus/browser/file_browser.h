// File browser
#pragma once

// Runs the file browser for a kind (1 to 5, or 7). Returns 1 when a file
// was chosen and loaded, -1 when its loader failed, 0 when the user left
// without choosing; the caller shows the outcome.
int run_file_browser(int kind);
