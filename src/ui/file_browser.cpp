// File browser: not built yet; opening it shows nothing and returns at once.
#include "ui/file_browser.h"

int run_file_browser(int) { return 0; }
