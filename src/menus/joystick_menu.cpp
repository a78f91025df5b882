// Joystick options menu: the loop, its eight entries and their drawing.
#include "menus/joystick_menu.h"

#include <cstdio>

#include "controls/app_state.h"
#include "controls/commands.h"
#include "controls/host.h"
#include "controls/joystick.h"
#include "controls/settings.h"
#include "draw/draw.h"
#include "draw/images.h"
#include "menus/browser/file_kinds.h"
#include "menus/browser/mapping_browser.h"
#include "menus/menu_loop.h"

JoystickMenu joystick_menu{{0, 0, 0, 0}, kJoystickFirstSelection};

namespace {

enum JoystickEntry : int {
  kEntryActive = 0,
  kEntrySwap,
  kEntryPeriod,
  kEntryAutofire,
  kEntryLoad,
  kEntrySave,
  kEntryReset,
  kEntryBack,
  kEntryCount,
};

struct EntryLayout {
  const char* label;
  int y;
  int width;  // characters of the value field, 0 for none
};

constexpr EntryLayout kEntries[kEntryCount] = {
    {"Active Joystick    :", 15, 10}, {"Swap Analog/Cursor :", 25, 4},
    {"Auto fire period   :", 35, 7},  {"Auto fire mode     :", 45, 4},
    {"Load joystick", 65, 0},         {"Save joystick", 75, 0},
    {"Reset joystick", 85, 0},        {"Back to Menu", 105, 0},
};

constexpr int kLabelX = 50;
constexpr int kValueX = 190;
constexpr int kMessageX = 220, kMessageY = 80;
// Where the settings menu shows its reset message.
constexpr int kSettingsMessageX = 210, kSettingsMessageY = 110;
constexpr int32_t kMinPeriod = 0;
constexpr int32_t kMaxPeriod = 19;
constexpr int kValueBuffer = 32;

enum class Outcome { stay, apply_and_leave };

void fill_edit() {
  const Settings& s = app.settings;
  joystick_menu.edit =
      JoystickEdit{s.active_joystick, s.reverse_analog, s.auto_fire, s.auto_fire_period};
}

void apply_edit() {
  const JoystickEdit& e = joystick_menu.edit;
  Settings& s = app.settings;
  // Autofire first, while the controller it may be holding the fire key of
  // is still the active one, so the key is released where it was pressed.
  if ((e.auto_fire != 0) != (s.auto_fire != 0)) set_autofire(e.auto_fire != 0);
  s.reverse_analog = e.reverse_analog;
  s.active_joystick = e.active_joystick;
  s.auto_fire_period = e.auto_fire_period;
}

void leave() {
  wait_buttons_released();
  blank_screen();
}

void message(const char* text, uint16_t colour) {
  draw_joystick_menu();
  show_message_at(kMessageX, kMessageY, text, colour);
}

int32_t toggled(int32_t v) { return v != 0 ? 0 : 1; }

// A step of the period; a value from a file outside 0..19 comes back into
// range at the first step.
int32_t stepped_period(int32_t v, int direction) {
  if (direction > 0) return v >= kMaxPeriod ? kMaxPeriod : (v < kMinPeriod ? kMinPeriod : v + 1);
  return v <= kMinPeriod ? kMinPeriod : (v > kMaxPeriod ? kMaxPeriod : v - 1);
}

void value_text(int entry, char* out, size_t size) {
  const JoystickEdit& e = joystick_menu.edit;
  switch (entry) {
    case kEntryActive:
      std::snprintf(out, size, "%s", e.active_joystick != 0 ? "player 2" : "player 1 ");
      break;
    case kEntrySwap:
      std::snprintf(out, size, "%s", e.reverse_analog != 0 ? "yes" : "no ");
      break;
    case kEntryPeriod:
      // Wide: a file may hold the largest 32-bit period.
      std::snprintf(out, size, "%lld", static_cast<long long>(e.auto_fire_period) + 1);
      break;
    case kEntryAutofire:
      std::snprintf(out, size, "%s", e.auto_fire != 0 ? "yes" : "no ");
      break;
    default:
      out[0] = '\0';
      break;
  }
}

// The settings' reset over the menu, with the settings menu's message.
void reset_all_settings() {
  draw_joystick_menu();
  draw_text(kSettingsMessageX, kSettingsMessageY, "Reset Settings !", menu_red());
  present_screen();
  reset_settings();
  host_delay(kStatusMessageMs);
}

// Acts on the highlighted entry: direction -1 (LEFT), +1 (RIGHT) or 0 (a
// press, which counts as -1).
Outcome change_entry(int direction, MenuRepeat& repeat) {
  JoystickEdit& e = joystick_menu.edit;
  const int down_or_up = direction > 0 ? 1 : -1;
  switch (joystick_menu.selection) {
    case kEntryActive:
      e.active_joystick = toggled(e.active_joystick);
      break;
    case kEntrySwap:
      e.reverse_analog = toggled(e.reverse_analog);
      break;
    case kEntryPeriod:
      e.auto_fire_period = stepped_period(e.auto_fire_period, down_or_up);
      break;
    case kEntryAutofire:
      e.auto_fire = toggled(e.auto_fire);
      break;
    case kEntryLoad: {
      const int r = mapping_file_browser(kKindJoystick);
      if (r == 1) fill_edit();
      const StatusText t = load_result_text(r);
      if (t.text != nullptr) message(t.text, t.colour);
      repeat.last = 0;
      break;
    }
    case kEntrySave: {
      apply_edit();
      const StatusText t = save_result_text(save_game_joystick());
      message(t.text, t.colour);
      repeat.last = 0;
      break;
    }
    case kEntryReset:
      draw_joystick_menu();
      draw_text(kMessageX, kMessageY, "Reset joystick !", menu_red());
      present_screen();
      reset_joystick();
      fill_edit();
      host_delay(kStatusMessageMs);
      break;
    default:
      return Outcome::apply_and_leave;
  }
  return Outcome::stay;
}

}  // namespace

void draw_joystick_menu() {
  draw_help_background();
  for (int i = 0; i < kEntryCount; ++i) {
    const EntryLayout& entry = kEntries[i];
    const uint16_t colour = i == joystick_menu.selection ? menu_cyan() : menu_grey();
    draw_text(kLabelX, entry.y, entry.label, colour);
    if (entry.width == 0) continue;
    char value[kValueBuffer];
    value_text(i, value, sizeof value);
    pad_text(value, entry.width);
    draw_text(kValueX, entry.y, value, colour);
  }
  draw_game_header();
}

int run_joystick_menu() {
  JoystickMenu& menu = joystick_menu;
  wait_buttons_released();
  fill_edit();
  MenuRepeat repeat;
  for (;;) {
    draw_joystick_menu();
    present_screen();
    const uint32_t m = next_menu_press(repeat);
    if (m == 0) continue;
    repeat.last = m;

    Outcome outcome = Outcome::stay;
    if (m & kMaskRTrigger) {
      reset_all_settings();
      outcome = Outcome::apply_and_leave;
    } else if (m == kMaskLeft) {
      outcome = change_entry(-1, repeat);
    } else if (m == kMaskRight) {
      outcome = change_entry(1, repeat);
    } else if (m == kMaskB || m == kMaskX) {
      outcome = change_entry(0, repeat);
    } else if (m & kMaskUp) {
      menu.selection = menu.selection == 0 ? kEntryCount - 1 : menu.selection - 1;
    } else if (m & kMaskDown) {
      menu.selection = menu.selection == kEntryCount - 1 ? 0 : menu.selection + 1;
    } else if (m & kMaskA) {
      leave();
      return 1;
    } else if (m & kMaskSelect) {
      outcome = Outcome::apply_and_leave;
    }

    if (outcome == Outcome::apply_and_leave) {
      apply_edit();
      leave();
      return 1;
    }
  }
}
