// Settings: defaults, the device clock hand-over and the ".set" file.
#include "controls/settings.h"

#include <string_view>

#include "controls/app_state.h"
#include "controls/config_file.h"
#include "controls/device.h"
#include "machine/audio.h"
#include "machine/scanline.h"
#include "machine/sgm.h"

namespace {

constexpr int32_t kStandardClock = 336;

// File keys in the order the writer emits them. The reader tries them in
// another order, which makes no difference: no key is a prefix of another
// and each is compared whole, so at most one can match a line.
struct SettingKey {
  std::string_view key;
  int32_t Settings::*field;
};
constexpr SettingKey kSettingKeys[] = {
    {"zub_cpu_clock", &Settings::cpu_clock},
    {"zub_reverse_analog", &Settings::reverse_analog},
    {"zub_skip_max_frame", &Settings::skip_max_frame},
    {"cv_view_fps", &Settings::view_fps},
    {"cv_snd_enable", &Settings::snd_enable},
    {"cv_render_mode", &Settings::render_mode},
    {"cv_vsync", &Settings::vsync},
    {"cv_ntsc", &Settings::ntsc},
    {"cv_speed_limiter", &Settings::speed_limiter},
    {"cv_auto_fire_period", &Settings::auto_fire_period},
    {"cv_sgm_enable", &Settings::sgm_enable},
    {"cv_rewind", &Settings::rewind_enabled},
    {"cv_rewind_seconds", &Settings::rewind_seconds},
};

void store_setting(void*, std::string_view key, int32_t value) {
  for (const SettingKey& k : kSettingKeys) {
    if (config_key_equals(key, {}, k.key)) {
      app.settings.*k.field = value;
      return;
    }
  }
}

}  // namespace

void set_video_standard(int ntsc) {
  app.settings.ntsc = ntsc ? 1 : 0;
  set_video_timing(app.settings.ntsc);
}

void reset_settings() {
  Settings& s = app.settings;
  RunCounters& c = app.counters;
  s.cpu_clock = kStandardClock;
  s.reverse_analog = 0;
  s.view_fps = 0;
  s.auto_fire = 0;
  s.auto_fire_period = 6;
  c.auto_fire_phase = 0;
  c.measured_fps = 0;
  s.active_joystick = 0;
  s.snd_enable = 1;
  s.render_mode = 0;
  s.speed_limiter = 50;
  s.rewind_enabled = 1;
  s.rewind_seconds = 60;
  c.skip_countdown = 0;
  s.sgm_enable = 1;
  // vsync and skip_max_frame have no default and keep their values; the
  // screenshot number follows the pictures in scr/, not the settings.
  set_video_standard(1);
  audio_set_enabled(s.snd_enable);
  sgm_set_present(s.sgm_enable != 0);
  if (c.applied_clock != kStandardClock) {
    set_cpu_clock(kStandardClock);
    c.applied_clock = kStandardClock;
  }
}

void apply_clock(int32_t mhz) {
  if (mhz == app.counters.applied_clock) return;
  // The device layer refuses clocks outside its range and keeps the one it
  // had; the wish is recorded all the same, so it is not asked again.
  set_cpu_clock(mhz);
  app.counters.applied_clock = mhz;
}

int load_settings(const char* path) {
  if (!read_config_file(path, store_setting, nullptr)) return 0;
  set_video_standard(app.settings.ntsc);
  audio_set_enabled(app.settings.snd_enable);
  sgm_set_present(app.settings.sgm_enable != 0);
  apply_clock(app.settings.cpu_clock);
  return 0;
}

int save_settings(const char* path) {
  ConfigWriter out(path);
  if (!out.is_open()) return 1;
  for (const SettingKey& k : kSettingKeys) out.line(k.key, app.settings.*k.field);
  return out.finish();
}

int load_game_settings() {
  char path[kPathSize];
  if (!game_file_path(path, "set", "set")) return 0;
  return load_settings(path);
}

int save_game_settings() {
  char path[kPathSize];
  if (!game_file_path(path, "set", "set")) return 1;
  return save_settings(path);
}
