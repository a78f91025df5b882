// The browser the mapping menus open: the program's file browser.
#include "menus/browser/mapping_browser.h"

#include "menus/browser/file_browser.h"

int (*mapping_file_browser)(int kind) = run_file_browser;
