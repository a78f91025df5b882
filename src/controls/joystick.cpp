// Joystick options: their defaults and the ".joy" file.
#include "controls/joystick.h"

#include <string_view>

#include "controls/app_state.h"
#include "controls/config_file.h"

namespace {

// Saves and loads two fields of the shared settings as keyed entries; the per-game calls build a
// path, then use the same save and load pair. Loading writes each recognised entry straight into
// the settings, so a key absent from the file leaves its field as it was.
constexpr std::string_view kReverseKey = "zub_reverse_analog";
constexpr std::string_view kPeriodKey = "cv_auto_fire_period";

void store_joystick_entry(void*, std::string_view key, int32_t value) {
  if (config_key_equals(key, {}, kReverseKey))
    app.settings.reverse_analog = value;
  else if (config_key_equals(key, {}, kPeriodKey))
    app.settings.auto_fire_period = value;
}

}  // namespace

void reset_joystick() {
  Settings& s = app.settings;
  s.active_joystick = 0;
  s.reverse_analog = 0;
  s.auto_fire_period = 10;
  s.auto_fire = 0;
  app.counters.auto_fire_phase = 0;
}

int save_joystick(const char* path) {
  ConfigWriter out(path);
  if (!out.is_open()) return 1;
  out.line(kReverseKey, app.settings.reverse_analog);
  out.line(kPeriodKey, app.settings.auto_fire_period);
  return out.finish();
}

int load_joystick(const char* path) {
  return read_config_file(path, store_joystick_entry, nullptr) ? 0 : 1;
}

int save_game_joystick() {
  char path[kPathSize];
  if (!game_file_path(path, "joy", "joy")) return 1;
  return save_joystick(path);
}

int load_game_joystick() {
  char path[kPathSize];
  // Having no file is the normal case and counts as success with the settings untouched, whereas
  // save_game_joystick reports 1 when no path can be built.
  if (!game_file_path(path, "joy", "joy") || !file_exists(path)) return 0;
  return load_joystick(path);
}
