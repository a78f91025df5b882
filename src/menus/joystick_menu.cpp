// Joystick options menu: the loop, its eight entries and their drawing.
#include "menus/joystick_menu.h"

#include <cstdio>
#include <iterator>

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
#include "menus/menu_table.h"

// Edits four joystick settings on a copy, driven by a table of entries and handlers that run_menu
// works through. Opening the menu fills the copy from the active settings; the step handlers
// change only the copy, and apply_edit writes it back on the paths that keep the edits. Load and
// reset work on the active settings instead, so they fill the copy again for the next drawing.
// Handlers that show a message repaint the menu themselves first.
JoystickMenu joystick_menu{{0, 0, 0, 0}, kJoystickFirstSelection};

namespace {

// Two references handed to every handler. It owns nothing, so a temporary one can be built
// wherever the menu has to be drawn.
struct JoystickContext {
  Settings& active;
  JoystickEdit& edit;
};
using Ctx = JoystickContext;
using Out = MenuOutcome;

constexpr int kEntryCount = 8;
constexpr int kLabelX = 50;
constexpr int kValueX = 190;
constexpr int kMessageX = 220, kMessageY = 80;
// Where the settings menu shows its reset message.
constexpr int kSettingsMessageX = 210, kSettingsMessageY = 110;
constexpr int32_t kMinPeriod = 0;
constexpr int32_t kMaxPeriod = 19;

// Whatever was being edited is overwritten. The values are given by position and must stay in the
// member order of JoystickEdit.
void fill_edit(Ctx& c) {
  const Settings& s = c.active;
  c.edit = JoystickEdit{s.active_joystick, s.reverse_analog, s.auto_fire, s.auto_fire_period};
}

// set_autofire is called only when on and off really differ; comparing both sides with zero makes
// any two nonzero values count as the same state.
void apply_edit(Ctx& c) {
  const JoystickEdit& e = c.edit;
  Settings& s = c.active;
  // Autofire first, while the controller it may be holding the fire key of
  // is still the active one, so the key is released where it was pressed.
  if ((e.auto_fire != 0) != (s.auto_fire != 0)) set_autofire(e.auto_fire != 0);
  s.reverse_analog = e.reverse_analog;
  s.active_joystick = e.active_joystick;
  s.auto_fire_period = e.auto_fire_period;
}

// Waiting for the release keeps the press that closed the menu from being read again by the next
// screen.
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
  // For example, 25 gives 19 in either direction, and -3 gives 0. At the ends the value stays put:
  // 19 up is 19, 0 down is 0.
  if (direction > 0) return v >= kMaxPeriod ? kMaxPeriod : (v < kMinPeriod ? kMinPeriod : v + 1);
  return v <= kMinPeriod ? kMinPeriod : (v > kMaxPeriod ? kMaxPeriod : v - 1);
}

// A yes/no field of the editing copy: any step or press toggles it.
template <int32_t JoystickEdit::*kField>
Out toggle_step(Ctx& c, int) {
  c.edit.*kField = toggled(c.edit.*kField);
  return Out::stay;
}
// A press carries no direction; the 0 is only a filler, since toggle_step ignores it.
template <int32_t JoystickEdit::*kField>
Out toggle_press(Ctx& c) {
  return toggle_step<kField>(c, 0);
}

// The blank after "no" makes both answers three characters long.
template <int32_t JoystickEdit::*kField>
void yes_no_value(const Ctx& c, char* out, size_t size) {
  std::snprintf(out, size, "%s", c.edit.*kField != 0 ? "yes" : "no ");
}

void player_value(const Ctx& c, char* out, size_t size) {
  std::snprintf(out, size, "%s", c.edit.active_joystick != 0 ? "player 2" : "player 1 ");
}

// The stored 0..19 reads as 1..20. The addition is done in long long, so 2147483647 prints as
// 2147483648 instead of overflowing.
void period_value(const Ctx& c, char* out, size_t size) {
  // Wide: a file may hold the largest 32-bit period.
  std::snprintf(out, size, "%lld", static_cast<long long>(c.edit.auto_fire_period) + 1);
}

Out period_step(Ctx& c, int direction) {
  c.edit.auto_fire_period = stepped_period(c.edit.auto_fire_period, direction);
  return Out::stay;
}
// A press lowers the period by one and stops at 0; it does not wrap round to 19.
Out period_press(Ctx& c) { return period_step(c, -1); }

// Only result 1 refills the copy; after any other result the pending edits are still there. A null
// text means there is nothing to report.
Out load_press(Ctx& c) {
  const int r = mapping_file_browser(kKindJoystick);
  if (r == 1) fill_edit(c);
  const StatusText t = load_result_text(r);
  if (t.text != nullptr) message(t.text, t.colour);
  return Out::fresh;
}

// The edits go in first because the save call is not given the copy. They stay active even if
// saving fails, and leaving with A afterwards does not take them back.
Out save_press(Ctx& c) {
  apply_edit(c);
  const StatusText t = save_result_text(save_game_joystick());
  message(t.text, t.colour);
  return Out::fresh;
}

// The message is presented before the reset runs, over a menu that still shows the old values; the
// refilled copy brings the new ones at the next drawing.
Out reset_press(Ctx& c) {
  draw_joystick_menu();
  draw_text(kMessageX, kMessageY, "Reset joystick !", menu_red());
  present_screen();
  reset_joystick();
  fill_edit(c);
  host_delay(kStatusMessageMs);
  return Out::stay;
}

Out back_press(Ctx& c) {
  apply_edit(c);
  return Out::leave;
}

// Fits a press handler into the step slot by dropping the direction, so a step on an action entry
// does the same as a press.
template <Out (*kPress)(Ctx&)>
Out as_press(Ctx& c, int) {
  return kPress(c);
}

// The settings' reset over the menu, with the settings menu's message.
void reset_all_settings() {
  draw_joystick_menu();
  draw_text(kSettingsMessageX, kSettingsMessageY, "Reset Settings !", menu_red());
  present_screen();
  reset_settings();
  host_delay(kStatusMessageMs);
}

Out menu_wide_choice(Ctx& c, MenuChoice choice) {
  switch (choice) {
    case MenuChoice::reset:
      reset_all_settings();
      apply_edit(c);
      return Out::leave;
    case MenuChoice::back:
      return Out::leave;  // the edits are dropped
    case MenuChoice::apply:
      apply_edit(c);
      return Out::leave;
    default:
      return Out::stay;
  }
}

// The position here is the selection index, so kJoystickFirstSelection (4) has to move along if an
// entry is added before "Load joystick". Entries without a value have nullptr in its place.
constexpr MenuEntry<Ctx> kEntries[kEntryCount] = {
    {"Active Joystick    :", 15, MenuColour::grey, 10, player_value,
     toggle_step<&JoystickEdit::active_joystick>, toggle_press<&JoystickEdit::active_joystick>},
    {"Swap Analog/Cursor :", 25, MenuColour::grey, 4, yes_no_value<&JoystickEdit::reverse_analog>,
     toggle_step<&JoystickEdit::reverse_analog>, toggle_press<&JoystickEdit::reverse_analog>},
    {"Auto fire period   :", 35, MenuColour::grey, 7, period_value, period_step, period_press},
    {"Auto fire mode     :", 45, MenuColour::grey, 4, yes_no_value<&JoystickEdit::auto_fire>,
     toggle_step<&JoystickEdit::auto_fire>, toggle_press<&JoystickEdit::auto_fire>},
    {"Load joystick", 65, MenuColour::grey, 0, nullptr, as_press<load_press>, load_press},
    {"Save joystick", 75, MenuColour::grey, 0, nullptr, as_press<save_press>, save_press},
    {"Reset joystick", 85, MenuColour::grey, 0, nullptr, as_press<reset_press>, reset_press},
    {"Back to Menu", 105, MenuColour::grey, 0, nullptr, as_press<back_press>, back_press},
};

// Declared ahead because the table holds the address of draw while draw itself reads the table.
void draw(const Ctx& c);

constexpr MenuTable<Ctx> kJoystickMenu{kEntries,
                                       kEntryCount,
                                       kOptionsMenuRules,
                                       std::size(kOptionsMenuRules),
                                       kLabelX,
                                       kValueX,
                                       draw,
                                       menu_wide_choice,
                                       nullptr,
                                       nullptr};

void draw(const Ctx& c) {
  draw_help_background();
  draw_menu_entries(kJoystickMenu, c, joystick_menu.selection);
  draw_game_header();
}

}  // namespace

// Builds its own context from the globals, so the message helpers can repaint the menu without
// being handed one.
void draw_joystick_menu() { draw(JoystickContext{app.settings, joystick_menu.edit}); }

int run_joystick_menu() {
  wait_buttons_released();
  JoystickContext ctx{app.settings, joystick_menu.edit};
  // Must come before run_menu, or the menu would show and later apply the values left from the
  // previous opening.
  fill_edit(ctx);
  MenuReader reader{ReadMode::press};
  run_menu(kJoystickMenu, ctx, joystick_menu.selection, reader);
  leave();
  return 1;
}
