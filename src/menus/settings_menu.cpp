// Settings menu loop: the entries, their value texts and ranges, the
// editing copy and when it becomes the active settings.
#include "menus/settings_menu.h"

#include <cstdio>
#include <iterator>

#include "controls/app_state.h"
#include "controls/host.h"
#include "controls/settings.h"
#include "draw/draw.h"
#include "draw/images.h"
#include "machine/sgm.h"
#include "menus/browser/file_browser.h"
#include "menus/browser/file_kinds.h"
#include "menus/menu_loop.h"
#include "menus/menu_table.h"

// Lets the user change a private copy of the settings and decides when that copy reaches the
// running machine. run_settings_menu fills settings_edit from the active settings and hands
// run_menu the table kSettingsMenu; the steps of the value rows then change the copy alone.
// apply_edits is the way back: it writes the copy to the active settings and passes the video
// standard, clock and module on. Loading and resetting go the other way, changing the active
// settings first and then refreshing the copy. The highlight and the copy live at file level so
// that draw_settings_menu can redraw the screen without a context.
int settings_selection = kSettingsFirstEntry;

namespace {

// The eleven settings this menu edits, copied in when it opens (and after a
// load or reset) and out when the edits are applied.
struct SettingsEdit {
  int32_t snd_enable;
  int32_t view_fps;
  // Frames a second, 0 for no limit; the highest value offered depends on ntsc in this same copy.
  int32_t speed_limiter;
  int32_t skip_max_frame;
  int32_t render_mode;
  // Nonzero is NTSC, 0 is PAL.
  int32_t ntsc;
  int32_t vsync;
  int32_t cpu_clock;
  int32_t sgm_enable;
  int32_t rewind_enabled;
  int32_t rewind_seconds;
};

// All zero until the menu first opens, so drawing the menu before then shows zeros and not the
// active settings.
SettingsEdit settings_edit{};

// Pairs a field of the copy with the active setting it stands for.
struct EditedField {
  int32_t SettingsEdit::*edit;
  int32_t Settings::*active;
};
// Both copy directions walk this one list. A setting added to SettingsEdit but not here could be
// shown and stepped, but would never be read from the active settings or applied.
constexpr EditedField kEditedFields[] = {
    {&SettingsEdit::snd_enable, &Settings::snd_enable},
    {&SettingsEdit::view_fps, &Settings::view_fps},
    {&SettingsEdit::speed_limiter, &Settings::speed_limiter},
    {&SettingsEdit::skip_max_frame, &Settings::skip_max_frame},
    {&SettingsEdit::render_mode, &Settings::render_mode},
    {&SettingsEdit::ntsc, &Settings::ntsc},
    {&SettingsEdit::vsync, &Settings::vsync},
    {&SettingsEdit::cpu_clock, &Settings::cpu_clock},
    {&SettingsEdit::sgm_enable, &Settings::sgm_enable},
    {&SettingsEdit::rewind_enabled, &Settings::rewind_enabled},
    {&SettingsEdit::rewind_seconds, &Settings::rewind_seconds},
};

// Holds references, so a temporary context, as in draw_settings_menu, works on the same data as
// the one the loop uses.
struct SettingsContext {
  Settings& active;
  RunCounters& counters;
  SettingsEdit& edit;
};
using Ctx = SettingsContext;
using Out = MenuOutcome;

constexpr int kSettingsLabelX = 50;
constexpr int kSettingsValueX = 190;
constexpr int kSettingsMessageX = 210, kSettingsMessageY = 110;

// Ranges of the stepped values.
constexpr int32_t kSpeedLimitMax = 60;  // 0 is no limit
constexpr int32_t kPalSpeedLimit = 50;
constexpr int32_t kSkipFramesMax = 25;
// The range is not a whole number of steps, so the top is reached by a short one: 414, 424, 432.
// Going down from there gives 422, 412 and so on to 232, then 224.
constexpr int32_t kClockMin = 224, kClockMax = 432, kClockStep = 10;
constexpr int32_t kRewindMin = 10, kRewindMax = 120, kRewindStep = 10;

void copy_from_active(Ctx& c) {
  for (const EditedField& f : kEditedFields) c.edit.*f.edit = c.active.*f.active;
}

void apply_edits(Ctx& c) {
  for (const EditedField& f : kEditedFields) c.active.*f.active = c.edit.*f.edit;
  // A countdown begun under the former frame skip must not run on under the new one.
  c.counters.skip_countdown = 0;
  // These calls read the active settings, so they have to follow the copy loop.
  set_video_standard(c.active.ntsc);
  apply_clock(c.active.cpu_clock);
  sgm_set_present(c.active.sgm_enable != 0);
}

void leave_to_main_menu() {
  // The button that closed the menu must be up before the next screen reads it as a press of its
  // own.
  wait_buttons_released();
  blank_screen();
}

void say(const char* text, uint16_t colour) {
  // Redrawn first so the message lies over the current values, for example those just loaded.
  draw_settings_menu();
  show_message_at(kSettingsMessageX, kSettingsMessageY, text, colour);
}

void reset_to_defaults(Ctx& c) {
  draw_settings_menu();
  draw_text(kSettingsMessageX, kSettingsMessageY, "Reset Settings !", menu_red());
  present_screen();
  // This changes the active settings at once, so leaving with A afterwards does not bring the old
  // values back. The copy is refreshed next, or a later apply would write the old edits over the
  // defaults.
  reset_settings();
  copy_from_active(c);
  host_delay(kStatusMessageMs);
}

// The field is a template argument, so each setting gets a plain function that fits the value
// pointer of a menu entry.
template <int32_t SettingsEdit::*kField>
void yes_no_value(const Ctx& c, char* out, size_t size) {
  std::snprintf(out, size, "%s", c.edit.*kField ? "yes" : "no ");
}

void speed_limit_value(const Ctx& c, char* out, size_t size) {
  const int32_t v = c.edit.speed_limiter;
  if (v == 0)
    std::snprintf(out, size, "no");
  else
    std::snprintf(out, size, "%d fps", static_cast<int>(v));
}

void render_mode_value(const Ctx& c, char* out, size_t size) {
  std::snprintf(out, size, "%s", c.edit.render_mode ? "fit" : "normal");
}

void video_mode_value(const Ctx& c, char* out, size_t size) {
  std::snprintf(out, size, "%s", c.edit.ntsc ? "ntsc" : "pal");
}

template <int32_t SettingsEdit::*kField>
void number_value(const Ctx& c, char* out, size_t size) {
  std::snprintf(out, size, "%d", static_cast<int>(c.edit.*kField));
}

// The stepped values, written so that any value a file may hold steps
// without overflow; within the ranges they are plain -1/+1 and -10/+10.
// The highest limit is the standard's frame rate: 60 under NTSC, 50 under
// PAL.
int32_t speed_limit_step(int32_t v, bool up, bool ntsc) {
  const int32_t top = ntsc ? kSpeedLimitMax : kPalSpeedLimit;
  // The limit runs in a ring through 0: under NTSC, RIGHT goes 59, 60, 0, 1 and LEFT goes 1, 0,
  // 60.
  if (up) return v >= top ? 0 : v + 1;
  // A value above the top comes down to it in one step: 60 under PAL becomes 50, not 59.
  return v <= 0 ? top : (v > top ? top : v - 1);
}

// Stops at 0 and 25 instead of wrapping.
int32_t skip_frames_step(int32_t v, bool up) {
  if (up) return v >= kSkipFramesMax ? kSkipFramesMax : v + 1;
  return v <= 0 ? 0 : v - 1;
}

int32_t rewind_length_step(int32_t v, bool up) {
  // Comparing with the maximum less one step caps the result before adding: 105 goes to 115, then
  // to 120.
  if (up) return v >= kRewindMax - kRewindStep ? kRewindMax : v + kRewindStep;
  return v <= kRewindMin + kRewindStep ? kRewindMin : v - kRewindStep;
}

void rewind_length_value(const Ctx& c, char* out, size_t size) {
  std::snprintf(out, size, "%d s", static_cast<int>(c.edit.rewind_seconds));
}

int32_t clock_step(int32_t v, bool up) {
  if (up) return v >= kClockMax - kClockStep ? kClockMax : v + kClockStep;
  return v <= kClockMin + kClockStep ? kClockMin : v - kClockStep;
}

// LEFT and a press step down, RIGHT steps up.
template <Out (*kStep)(Ctx&, int)>
Out step_down(Ctx& c) {
  // A press acts as LEFT: toggles flip whatever the direction, the speed limit cycles through its
  // ring, and the clock, frame skip and rewind length stop at their minimum.
  return kStep(c, -1);
}

// The direction is ignored, so LEFT and RIGHT both flip the value. Any nonzero value counts as on
// and becomes 0.
template <int32_t SettingsEdit::*kField>
Out toggle_step(Ctx& c, int) {
  c.edit.*kField = c.edit.*kField ? 0 : 1;
  return Out::stay;
}

Out speed_limit_entry(Ctx& c, int direction) {
  // The standard comes from the copy, so a video mode just switched in this menu sets the top
  // before it is applied.
  c.edit.speed_limiter = speed_limit_step(c.edit.speed_limiter, direction > 0, c.edit.ntsc != 0);
  return Out::stay;
}

Out skip_frames_entry(Ctx& c, int direction) {
  c.edit.skip_max_frame = skip_frames_step(c.edit.skip_max_frame, direction > 0);
  return Out::stay;
}

Out rewind_length_entry(Ctx& c, int direction) {
  c.edit.rewind_seconds = rewind_length_step(c.edit.rewind_seconds, direction > 0);
  return Out::stay;
}

Out clock_entry(Ctx& c, int direction) {
  c.edit.cpu_clock = clock_step(c.edit.cpu_clock, direction > 0);
  return Out::stay;
}

// A switch to PAL caps the limit at 50 frames a second; back to NTSC a
// limit of 50 or more becomes 60.
Out video_mode_entry(Ctx& c, int) {
  c.edit.ntsc = c.edit.ntsc ? 0 : 1;
  int32_t& limit = c.edit.speed_limiter;
  // Going from NTSC to PAL and back takes 60 to 50 and then to 60 again. A limit of 30, or 0 for
  // none, passes through both tests unchanged.
  if (!c.edit.ntsc && limit > kPalSpeedLimit) limit = kPalSpeedLimit;
  if (c.edit.ntsc && limit >= kPalSpeedLimit) limit = kSpeedLimitMax;
  return Out::stay;
}

Out load_entry(Ctx& c) {
  const int outcome = run_file_browser(kKindSettings);
  // Only outcome 1 replaces the copy, which drops edits not yet applied; after any other outcome
  // they are kept.
  if (outcome == 1) copy_from_active(c);
  const StatusText t = load_result_text(outcome);
  if (t.text != nullptr) say(t.text, t.colour);
  return Out::fresh;
}

Out save_entry(Ctx& c) {
  // Applied first because save_game_settings takes no argument and the copy is private to this
  // menu. The edits stay active even if the save fails or the user then leaves with A.
  apply_edits(c);
  const StatusText t = save_result_text(save_game_settings());
  say(t.text, t.colour);
  return Out::fresh;
}

Out reset_entry(Ctx& c) {
  // Unlike RTRIGGER, this row keeps the menu open with the defaults showing.
  reset_to_defaults(c);
  return Out::stay;
}

Out back_entry(Ctx& c) {
  apply_edits(c);
  return Out::leave;
}

// Lets LEFT and RIGHT run a row's action just as a press does; the direction is dropped.
template <Out (*kPress)(Ctx&)>
Out as_step(Ctx& c, int) {
  return kPress(c);
}

// menu_act sends here the choices that do not concern the highlighted row.
Out menu_wide_choice(Ctx& c, MenuChoice choice) {
  switch (choice) {
    case MenuChoice::reset:
      reset_to_defaults(c);
      // The copy already equals the defaults here; applying it is what passes the clock, video
      // standard and module on.
      apply_edits(c);
      return Out::leave;
    case MenuChoice::back:
      return Out::leave;  // the edits are dropped
    case MenuChoice::apply:
      apply_edits(c);
      return Out::leave;
    default:
      return Out::stay;
  }
}

// Rows 10 pixels apart, 20 after the clock and after "Reset settings";
// the entries added later follow the others, 20 below.
constexpr MenuEntry<Ctx> kSettingsEntries[kSettingsEntryCount] = {
    {"Sound enable       :", 15, MenuColour::grey, 4, yes_no_value<&SettingsEdit::snd_enable>,
     toggle_step<&SettingsEdit::snd_enable>, step_down<toggle_step<&SettingsEdit::snd_enable>>},
    {"Display fps        :", 25, MenuColour::grey, 4, yes_no_value<&SettingsEdit::view_fps>,
     toggle_step<&SettingsEdit::view_fps>, step_down<toggle_step<&SettingsEdit::view_fps>>},
    {"Speed limiter      :", 35, MenuColour::grey, 10, speed_limit_value, speed_limit_entry,
     step_down<speed_limit_entry>},
    {"Skip frame         :", 45, MenuColour::grey, 4, number_value<&SettingsEdit::skip_max_frame>,
     skip_frames_entry, step_down<skip_frames_entry>},
    {"Render mode        :", 55, MenuColour::grey, 13, render_mode_value,
     toggle_step<&SettingsEdit::render_mode>, step_down<toggle_step<&SettingsEdit::render_mode>>},
    {"Video mode         :", 65, MenuColour::grey, 6, video_mode_value, video_mode_entry,
     step_down<video_mode_entry>},
    {"Vsync              :", 75, MenuColour::grey, 4, yes_no_value<&SettingsEdit::vsync>,
     toggle_step<&SettingsEdit::vsync>, step_down<toggle_step<&SettingsEdit::vsync>>},
    {"Clock frequency    :", 85, MenuColour::grey, 4, number_value<&SettingsEdit::cpu_clock>,
     clock_entry, step_down<clock_entry>},
    {"Load settings", 105, MenuColour::grey, 0, nullptr, as_step<load_entry>, load_entry},
    {"Save settings", 115, MenuColour::grey, 0, nullptr, as_step<save_entry>, save_entry},
    {"Reset settings", 125, MenuColour::grey, 0, nullptr, as_step<reset_entry>, reset_entry},
    {"Back to Menu", 145, MenuColour::grey, 0, nullptr, as_step<back_entry>, back_entry},
    // Added after the others so that they keep their places; the module is
    // plugged in or out at the next reset (a game load).
    {"Super Game Module  :", 165, MenuColour::grey, 4, yes_no_value<&SettingsEdit::sgm_enable>,
     toggle_step<&SettingsEdit::sgm_enable>, step_down<toggle_step<&SettingsEdit::sgm_enable>>},
    {"Rewind             :", 175, MenuColour::grey, 4, yes_no_value<&SettingsEdit::rewind_enabled>,
     toggle_step<&SettingsEdit::rewind_enabled>,
     step_down<toggle_step<&SettingsEdit::rewind_enabled>>},
    {"Rewind length      :", 185, MenuColour::grey, 6, rewind_length_value, rewind_length_entry,
     step_down<rewind_length_entry>},
};
// kSettingsFirstEntry is a plain index, so a row inserted above "Load settings" would shift it;
// this stops the build when that happens.
static_assert(kSettingsEntries[kSettingsFirstEntry].action == load_entry,
              "the first opening highlights Load settings");

// Declared ahead because the table needs its address and its body needs the table.
void draw(const Ctx& c);

constexpr MenuTable<Ctx> kSettingsMenu{kSettingsEntries,
                                       kSettingsEntryCount,
                                       kOptionsMenuRules,
                                       std::size(kOptionsMenuRules),
                                       kSettingsLabelX,
                                       kSettingsValueX,
                                       draw,
                                       menu_wide_choice,
                                       nullptr,
                                       nullptr};

void draw(const Ctx& c) {
  draw_help_background();
  // run_menu moves this same settings_selection by reference, so a move shows at the next draw.
  draw_menu_entries(kSettingsMenu, c, settings_selection);
  draw_game_header();
}

}  // namespace

// Uses the same rules as the running menu. LEFT together with UP gives up, since LEFT has to be
// alone to match.
MenuChoice settings_menu_choice(uint32_t mask) {
  return choose_menu_action(kOptionsMenuRules, mask);
}

void draw_settings_menu() { draw(SettingsContext{app.settings, app.counters, settings_edit}); }

int run_settings_menu() {
  wait_buttons_released();
  SettingsContext ctx{app.settings, app.counters, settings_edit};
  // Has to come before run_menu, whose first act is to draw the copy. It also discards edits left
  // over from an opening that ended with A.
  copy_from_active(ctx);
  MenuReader reader{ReadMode::press};
  run_menu(kSettingsMenu, ctx, settings_selection, reader);
  leave_to_main_menu();
  return 1;
}
