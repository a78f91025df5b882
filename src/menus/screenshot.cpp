// Screenshots: the whole 272x208 frame, border included, as
// "%s/scr/screenshot_%d.png", numbered 0 to 9 and then from 0 again.
#include "menus/screenshot.h"

#include <cstdio>

#include "controls/app_state.h"
#include "draw/png_io.h"
#include "draw/screen.h"
#include "shell/present.h"

namespace {
constexpr int kScreenshotCount = 10;
}

void take_screenshot() {
  int32_t& index = app.counters.screenshot_index;
  if (index < 0 || index >= kScreenshotCount) index = 0;
  char path[kPathSize];
  const int n = std::snprintf(path, sizeof path, "%s/scr/screenshot_%d.png", app.home_dir,
                              static_cast<int>(index));
  index = (index + 1) % kScreenshotCount;
  if (n < 0 || n >= kPathSize) return;
  convert_frame();
  // Nothing is shown: without a "scr" directory the picture is lost.
  write_png_from(frame_surface, path);
}
