// What the file browser remembers for the whole run: the kind it was last
// opened for, the highlighted index, the letter-jump state and one start
// directory per kind of file. Nothing of it is stored on disk.
#pragma once

#include "controls/app_state.h"

constexpr int kStartDirCount = 6;

struct BrowserMemory {
  int browser_kind;       // a FileKind, what the current list shows
  int browser_selection;  // highlighted list index, one for all kinds
  int jump_position;      // list index of the last letter jump, -1 for none
  int jump_letter;        // the character of that jump, upper case
  bool start_dirs_filled;
  // Key map, joystick, settings, cheats, cartridge, save directories; each
  // becomes the directory the user last chose a file in.
  char browser_start_dirs[kStartDirCount][kPathSize];
};

// The program's one, which the menus open the browser on.
extern BrowserMemory browser_memory;

// Program-start values: kind 0, selection 0, no jump, directories unfilled.
constexpr BrowserMemory kFreshBrowserMemory{0, 0, -1, 0, false, {}};
void reset_browser_memory();
// The start-directory buffer of a kind in memory (filled on the first call):
// ./kbd/, ./joy/, ./set/, ./cht/, ./save/, and ./roms/ for cartridges,
// archives and any other kind. The caller may update it.
char* browser_start_dir(BrowserMemory& memory, int kind);
// The same in the program's one.
inline char* browser_start_dir(int kind) { return browser_start_dir(browser_memory, kind); }
