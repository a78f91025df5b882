// The file browser as the joystick and keyboard menus open it: through a
// pointer, so tests can put a scripted browser with a known outcome in its
// place. Result as run_file_browser: 1 loaded, -1 failed, 0 backed out.
#pragma once

extern int (*mapping_file_browser)(int kind);
