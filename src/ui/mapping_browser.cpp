// The browser the mapping menus open: the program's file browser.
#include "ui/mapping_browser.h"

#include "ui/file_browser.h"

int (*mapping_file_browser)(int kind) = run_file_browser;
