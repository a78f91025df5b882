// The browser's run-long memory and its start directories.
#include "menus/browser/browser_state.h"

#include <cstdio>

#include "menus/browser/file_kinds.h"

BrowserMemory browser_memory = kFreshBrowserMemory;

namespace {

// The values index both kStartDirNames and browser_start_dirs, so a new or moved entry needs the
// same change in the name table.
enum StartDir : int {
  kStartKeyMap,
  kStartJoystick,
  kStartSettings,
  kStartCheats,
  kStartCartridges,
  kStartSave,
};

constexpr const char* kStartDirNames[kStartDirCount] = {"/kbd/", "/joy/",  "/set/",
                                                        "/cht/", "/roms/", "/save/"};

int start_dir_index(int kind) {
  switch (kind) {
    case kKindKeyMap:
      return kStartKeyMap;
    case kKindJoystick:
      return kStartJoystick;
    case kKindSettings:
      return kStartSettings;
    case kKindCheats:
      return kStartCheats;
    case kKindState:
      return kStartSave;
    default:
      return kStartCartridges;
  }
}

}  // namespace

void reset_browser_memory() { browser_memory = kFreshBrowserMemory; }

char* browser_start_dir(BrowserMemory& m, int kind) {
  // The flag lives in m, so the first call after reset_browser_memory fills the buffers again.
  // Later calls leave them alone, which keeps the directories browse_files has written through the
  // returned pointer.
  if (!m.start_dirs_filled) {
    for (int i = 0; i < kStartDirCount; ++i)
      std::snprintf(m.browser_start_dirs[i], kPathSize, ".%s", kStartDirNames[i]);
    m.start_dirs_filled = true;
  }
  return m.browser_start_dirs[start_dir_index(kind)];
}
