// The file browser as the menus open it: the start directory of the kind,
// the browsing, then the chosen file handed to the loader of its own kind.
#include "menus/browser/file_browser.h"

#include <sys/stat.h>

#include <cstdio>

#include "controls/app_state.h"
#include "controls/buttons.h"
#include "controls/cheats.h"
#include "controls/joystick.h"
#include "controls/keymap.h"
#include "controls/settings.h"
#include "controls/time_travel.h"
#include "machine/cartridge.h"
#include "menus/browser/browser_screen.h"
#include "menus/browser/browser_state.h"
#include "menus/browser/file_kinds.h"
#include "menus/save_slots.h"

namespace {

using Loader = int (*)(int browsed_kind, const char* path);  // 0 on success

struct KindLoader {
  int kind;
  Loader load;
};

// By the chosen file's kind; an archive is a cartridge only to a cartridge
// browser (the only one that lists archives).
constexpr KindLoader kKindLoaders[] = {
    {kKindCartridge, [](int, const char* path) { return load_cartridge(path, 0); }},
    {kKindArchive,
     [](int browsed, const char* path) {
       return browsed == kKindCartridge ? load_cartridge(path, 1) : 1;
     }},
    {kKindState, [](int, const char* path) { return load_state(path); }},
    {kKindKeyMap, [](int, const char* path) { return load_key_map(path); }},
    {kKindJoystick, [](int, const char* path) { return load_joystick(path); }},
    {kKindCheats, [](int, const char* path) { return load_cheats(path); }},
    {kKindSettings, [](int, const char* path) { return load_settings(path); }},
    // A replay is watched from the state browser (the only one listing it).
    {kKindReplay,
     [](int browsed, const char* path) {
       if (browsed != kKindState) return 1;
       char why[200];
       if (watch_replay(path, why, sizeof why) == 0) return 0;
       std::fprintf(stderr, "cvemu: cannot play replay '%s': %s\n", path, why);
       return 1;
     }},
};

// Loads path by its kind: 1 loaded, -1 missing, of no known kind, or
// refused by its loader.
int load_chosen(int browsed_kind, const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0) return -1;
  const int kind = file_kind_of(path);
  for (const KindLoader& k : kKindLoaders)
    if (k.kind == kind) return k.load(browsed_kind, path) == 0 ? 1 : -1;
  return -1;
}

}  // namespace

int run_file_browser(int kind) { return run_file_browser_on(browser_memory, dir_table, kind); }

int run_file_browser_on(BrowserMemory& memory, DirTable& table, int kind) {
  memory.browser_kind = kind;
  char* start = browser_start_dir(memory, kind);
  char chosen[kPathSize];
  wait_buttons_released();
  if (!browse_files(memory, table, chosen, start)) {
    wait_buttons_released();
    return 0;
  }
  const int result = load_chosen(kind, chosen);
  wait_buttons_released();
  return result;
}
