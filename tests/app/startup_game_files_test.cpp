// The "default" game's own settings file takes effect before the first
// frame: start-up reads it before the clock is programmed and the machine
// is reset, so the very first frame already runs with PAL timing, the
// chosen clock and frame skip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "controls/app_state.h"
#include "controls/device.h"
#include "controls/host.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "z80/z80.h"

namespace fs = std::filesystem;

TEST(StartupGameFiles, DefaultSettingsFileAppliesBeforeFirstFrame) {
  const fs::path data = CV_DATA_DIR;
  if (!fs::exists(data / "coleco.rom") || !fs::exists(data / "default.rom")) {
    GTEST_SKIP() << "bundled ROMs not built";
  }
  const fs::path dir = fs::temp_directory_path() / ("cv_startup_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "set");
  fs::copy_file(data / "coleco.rom", dir / "coleco.rom");
  fs::copy_file(data / "default.rom", dir / "default.rom");
  fs::copy(data / "graphics", dir / "graphics", fs::copy_options::recursive);
  std::ofstream(dir / "set" / "default.set")
      << "cv_ntsc=0\nzub_cpu_clock=400\nzub_skip_max_frame=3\ncv_speed_limiter=0\n";
  const fs::path old = fs::current_path();
  fs::current_path(dir);

  host_use_virtual();
  host_virtual_reset(0);
  std::memset(&app, 0, sizeof app);
  std::snprintf(app.home_dir, sizeof app.home_dir, ".");
  ASSERT_EQ(init_display(), 1);
  ASSERT_TRUE(init_renderer());

  // start_machine installs the program's hooks and then runs the
  // processor; the stop flag ends the run at the first frame end, after
  // presentation has seen the frame.
  // The first frame end opens the main menu (two readings of the frame
  // step, one of the menu's wait for released buttons); SELECT leaves it.
  for (int i = 0; i < 3; ++i) host_virtual_push_other();
  host_virtual_push_key(1, true);  // SELECT
  host_virtual_push_key(1, false);
  machine_stop = true;
  EXPECT_EQ(start_machine(), 1);
  EXPECT_EQ(host_virtual_pending(), 0);
  machine_stop = false;
  // The vertical-blanking slice the first frame end set, and what the
  // settings and the device hold at that point.
  EXPECT_EQ(line_period, 280);
  EXPECT_EQ(z80.period, 71600 - 192 * 280);
  EXPECT_EQ(app.settings.ntsc, 0);
  EXPECT_EQ(app.settings.skip_max_frame, 3);
  EXPECT_EQ(current_cpu_clock(), 400);
  EXPECT_EQ(app.counters.applied_clock, 400);

  fs::current_path(old);
  fs::remove_all(dir);
}
