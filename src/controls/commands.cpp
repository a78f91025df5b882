// Emulator commands (hotkeys) with their one-per-second limit, and the
// autofire switch.
#include "controls/commands.h"

#include "controls/app_state.h"
#include "controls/buttons.h"
#include "controls/front_end.h"
#include "controls/keymap.h"
#include "controls/time_travel.h"
#include "draw/draw.h"
#include "machine/memory.h"

namespace {

constexpr uint32_t kCommandGapUs = 1000000;
uint32_t last_command_time = 0;

void carry_out(int32_t code) {
  Settings& s = app.settings;
  switch (code) {
    case kCommandFps:
      s.view_fps = !s.view_fps;
      break;
    case kCommandJoy:
      s.reverse_analog = !s.reverse_analog;
      break;
    case kCommandRender:
      blank_screen();
      s.render_mode = s.render_mode < 1 ? s.render_mode + 1 : 0;
      break;
    case kCommandLoad:
      front_end_quick_load();
      break;
    case kCommandSave:
      front_end_quick_save();
      break;
    case kCommandReset:
      blank_screen();
      machine_reset();
      break;
    case kCommandAutofire:
      set_autofire(!s.auto_fire);
      break;
    case kCommandIncFire:
      if (s.auto_fire_period < 19) ++s.auto_fire_period;
      break;
    case kCommandDecFire:
      if (s.auto_fire_period > 0) --s.auto_fire_period;
      break;
    case kCommandScreen:
      front_end_request_screenshot();
      break;
    case kCommandRecord:
      toggle_recording();
      break;
    default:
      break;
  }
}

}  // namespace

// The time comes from the clock, not from a button reading: a reading here
// would take the next event off the queue, and a tap arriving in it (press
// and release before the next frame) would never reach the game.
void run_command(int32_t code) {
  const uint32_t now = button_time_now();
  if (now - last_command_time <= kCommandGapUs) return;
  last_command_time = now;
  carry_out(code);
}

int32_t autofire_key() { return app.settings.active_joystick != 0 ? kKeyFire2 : kKeyFire1; }

void set_autofire(bool on) {
  Settings& s = app.settings;
  s.auto_fire = on ? 1 : 0;
  if (app.counters.auto_fire_phase) {
    key_event(autofire_key(), false);
    app.counters.auto_fire_phase = 0;
  }
}

void init_commands() { last_command_time = 0; }
