// Screenshots: the whole 272x208 frame, border included, as
// "%s/scr/screenshot_%d.png", numbered 0 to 9 and then from 0 again. A run
// goes on after the newest picture a previous run left.
#include "menus/screenshot.h"

#include <sys/stat.h>

#include <cstdio>

#include "controls/app_state.h"
#include "draw/png_io.h"
#include "draw/screen.h"
#include "shell/present.h"

namespace {

constexpr int kScreenshotCount = 10;

bool screenshot_path(char* out, int index) {
  const int n = std::snprintf(out, kPathSize, "%s/scr/screenshot_%d.png", app.home_dir, index);
  return n >= 0 && n < kPathSize;
}

// a is newer than b.
bool newer(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

void find_next_screenshot() {
  int newest = -1;
  timespec newest_time{};
  for (int i = 0; i < kScreenshotCount; ++i) {
    char path[kPathSize];
    struct stat st;
    if (!screenshot_path(path, i) || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Equal times (a coarse clock): the higher number was written later.
    if (newest < 0 || !newer(newest_time, st.st_mtim)) {
      newest = i;
      newest_time = st.st_mtim;
    }
  }
  app.counters.screenshot_index = newest < 0 ? 0 : (newest + 1) % kScreenshotCount;
}

void take_screenshot() {
  int32_t& index = app.counters.screenshot_index;
  if (index < 0 || index >= kScreenshotCount) index = 0;
  char path[kPathSize];
  const bool fits = screenshot_path(path, static_cast<int>(index));
  index = (index + 1) % kScreenshotCount;
  if (!fits) return;
  convert_frame();
  // Nothing is shown: without a "scr" directory the picture is lost.
  write_png_from(frame_surface, path);
}
