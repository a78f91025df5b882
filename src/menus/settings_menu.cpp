// Settings menu loop: the entries, their value texts and ranges, the
// editing copy and when it becomes the active settings.
#include "menus/settings_menu.h"

#include <cstdio>

#include "controls/app_state.h"
#include "controls/host.h"
#include "controls/settings.h"
#include "draw/draw.h"
#include "draw/images.h"
#include "menus/browser/file_browser.h"
#include "menus/browser/file_kinds.h"
#include "menus/menu_loop.h"

int settings_selection = kSettingsFirstEntry;

namespace {

// The ten settings this menu edits, copied in when it opens (and after a
// load or reset) and out when the edits are applied.
struct SettingsEdit {
  int32_t snd_enable;
  int32_t view_fps;
  int32_t speed_limiter;
  int32_t skip_max_frame;
  int32_t render_mode;
  int32_t ntsc;
  int32_t vsync;
  int32_t cpu_clock;
  int32_t rewind_enabled;
  int32_t rewind_seconds;
};

SettingsEdit settings_edit{};

struct EditedField {
  int32_t SettingsEdit::*edit;
  int32_t Settings::*active;
};
constexpr EditedField kEditedFields[] = {
    {&SettingsEdit::snd_enable, &Settings::snd_enable},
    {&SettingsEdit::view_fps, &Settings::view_fps},
    {&SettingsEdit::speed_limiter, &Settings::speed_limiter},
    {&SettingsEdit::skip_max_frame, &Settings::skip_max_frame},
    {&SettingsEdit::render_mode, &Settings::render_mode},
    {&SettingsEdit::ntsc, &Settings::ntsc},
    {&SettingsEdit::vsync, &Settings::vsync},
    {&SettingsEdit::cpu_clock, &Settings::cpu_clock},
    {&SettingsEdit::rewind_enabled, &Settings::rewind_enabled},
    {&SettingsEdit::rewind_seconds, &Settings::rewind_seconds},
};

enum class SettingKind : uint8_t {
  yes_no,
  speed_limit,
  skip_frames,
  render_mode,
  video_mode,
  clock,
  rewind_length,
  load,
  save,
  reset,
  back,
};

struct SettingsEntry {
  const char* label;
  int y;
  SettingKind kind;
  int32_t SettingsEdit::*field;  // null for the file and leave entries
  int value_chars;               // the value's field, padded with spaces
};

// Rows 10 pixels apart, 20 after the clock and after "Reset settings";
// the rewind entries came later and follow the others, 20 below.
constexpr SettingsEntry kSettingsEntries[kSettingsEntryCount] = {
    {"Sound enable       :", 15, SettingKind::yes_no, &SettingsEdit::snd_enable, 4},
    {"Display fps        :", 25, SettingKind::yes_no, &SettingsEdit::view_fps, 4},
    {"Speed limiter      :", 35, SettingKind::speed_limit, &SettingsEdit::speed_limiter, 10},
    {"Skip frame         :", 45, SettingKind::skip_frames, &SettingsEdit::skip_max_frame, 4},
    {"Render mode        :", 55, SettingKind::render_mode, &SettingsEdit::render_mode, 13},
    {"Video mode         :", 65, SettingKind::video_mode, &SettingsEdit::ntsc, 6},
    {"Vsync              :", 75, SettingKind::yes_no, &SettingsEdit::vsync, 4},
    {"Clock frequency    :", 85, SettingKind::clock, &SettingsEdit::cpu_clock, 4},
    {"Load settings", 105, SettingKind::load, nullptr, 0},
    {"Save settings", 115, SettingKind::save, nullptr, 0},
    {"Reset settings", 125, SettingKind::reset, nullptr, 0},
    {"Back to Menu", 145, SettingKind::back, nullptr, 0},
    {"Rewind             :", 165, SettingKind::yes_no, &SettingsEdit::rewind_enabled, 4},
    {"Rewind length      :", 175, SettingKind::rewind_length, &SettingsEdit::rewind_seconds, 6},
};
static_assert(kSettingsEntries[kSettingsFirstEntry].kind == SettingKind::load,
              "the first opening highlights Load settings");

constexpr int kSettingsLabelX = 50;
constexpr int kSettingsValueX = 190;
constexpr int kSettingsMessageX = 210, kSettingsMessageY = 110;

// Ranges of the stepped values.
constexpr int32_t kSpeedLimitMax = 60;  // 0 is no limit
constexpr int32_t kPalSpeedLimit = 50;
constexpr int32_t kSkipFramesMax = 25;
constexpr int32_t kClockMin = 224, kClockMax = 432, kClockStep = 10;
constexpr int32_t kRewindMin = 10, kRewindMax = 120, kRewindStep = 10;

// First match wins; LTRIGGER, START and Y alone do nothing here.
constexpr MenuRule kSettingsMenuRules[] = {
    {kMaskRTrigger, MaskMatch::has, MenuChoice::reset},
    {kMaskLeft, MaskMatch::exactly, MenuChoice::left},
    {kMaskRight, MaskMatch::exactly, MenuChoice::right},
    {kMaskB, MaskMatch::exactly, MenuChoice::press},
    {kMaskX, MaskMatch::exactly, MenuChoice::press},
    {kMaskUp, MaskMatch::has, MenuChoice::up},
    {kMaskDown, MaskMatch::has, MenuChoice::down},
    {kMaskA, MaskMatch::has, MenuChoice::back},
    {kMaskSelect, MaskMatch::has, MenuChoice::apply},
};

enum class After : uint8_t { same_mask, new_poll, leave };

void copy_from_active() {
  for (const EditedField& f : kEditedFields) settings_edit.*f.edit = app.settings.*f.active;
}

void apply_edits() {
  for (const EditedField& f : kEditedFields) app.settings.*f.active = settings_edit.*f.edit;
  app.settings.skip_countdown = 0;
  set_video_standard(app.settings.ntsc);
  apply_clock(app.settings.cpu_clock);
}

void leave_to_main_menu() {
  wait_buttons_released();
  blank_screen();
}

void say(const char* text, uint16_t colour) {
  draw_settings_menu();
  show_message_at(kSettingsMessageX, kSettingsMessageY, text, colour);
}

void reset_to_defaults() {
  draw_settings_menu();
  draw_text(kSettingsMessageX, kSettingsMessageY, "Reset Settings !", menu_red());
  present_screen();
  reset_settings();
  copy_from_active();
  host_delay(kStatusMessageMs);
}

void value_text(const SettingsEntry& e, char* out, size_t size) {
  const int32_t v = settings_edit.*e.field;
  switch (e.kind) {
    case SettingKind::yes_no:
      std::snprintf(out, size, "%s", v ? "yes" : "no ");
      break;
    case SettingKind::speed_limit:
      if (v == 0)
        std::snprintf(out, size, "no");
      else
        std::snprintf(out, size, "%d fps", static_cast<int>(v));
      break;
    case SettingKind::render_mode:
      std::snprintf(out, size, "%s", v ? "fit" : "normal");
      break;
    case SettingKind::video_mode:
      std::snprintf(out, size, "%s", v ? "ntsc" : "pal");
      break;
    case SettingKind::rewind_length:
      std::snprintf(out, size, "%d s", static_cast<int>(v));
      break;
    default:
      std::snprintf(out, size, "%d", static_cast<int>(v));
      break;
  }
}

// The stepped values, written so that any value a file may hold steps
// without overflow; within the ranges they are plain -1/+1 and -10/+10.
int32_t speed_limit_step(int32_t v, bool up) {
  if (up) return v >= kSpeedLimitMax ? 0 : v + 1;
  return v <= 0 ? kSpeedLimitMax : v - 1;
}

int32_t skip_frames_step(int32_t v, bool up) {
  if (up) return v >= kSkipFramesMax ? kSkipFramesMax : v + 1;
  return v <= 0 ? 0 : v - 1;
}

int32_t rewind_length_step(int32_t v, bool up) {
  if (up) return v >= kRewindMax - kRewindStep ? kRewindMax : v + kRewindStep;
  return v <= kRewindMin + kRewindStep ? kRewindMin : v - kRewindStep;
}

int32_t clock_step(int32_t v, bool up) {
  if (up) return v >= kClockMax - kClockStep ? kClockMax : v + kClockStep;
  return v <= kClockMin + kClockStep ? kClockMin : v - kClockStep;
}

// A switch to PAL caps the limit at 50 frames a second; back to NTSC a
// limit of 50 or more becomes 60.
void switch_video_mode() {
  settings_edit.ntsc = settings_edit.ntsc ? 0 : 1;
  int32_t& limit = settings_edit.speed_limiter;
  if (!settings_edit.ntsc && limit > kPalSpeedLimit) limit = kPalSpeedLimit;
  if (settings_edit.ntsc && limit >= kPalSpeedLimit) limit = kSpeedLimitMax;
}

After load_entry() {
  const int outcome = run_file_browser(kKindSettings);
  if (outcome == 1) copy_from_active();
  const StatusText t = load_result_text(outcome);
  if (t.text != nullptr) say(t.text, t.colour);
  return After::new_poll;
}

After save_entry() {
  apply_edits();
  const StatusText t = save_result_text(save_game_settings());
  say(t.text, t.colour);
  return After::new_poll;
}

// LEFT and a press step down, RIGHT steps up.
After change_entry(int entry, bool up) {
  const SettingsEntry& e = kSettingsEntries[entry];
  switch (e.kind) {
    case SettingKind::yes_no:
    case SettingKind::render_mode:
      settings_edit.*e.field = settings_edit.*e.field ? 0 : 1;
      break;
    case SettingKind::speed_limit:
      settings_edit.*e.field = speed_limit_step(settings_edit.*e.field, up);
      break;
    case SettingKind::skip_frames:
      settings_edit.*e.field = skip_frames_step(settings_edit.*e.field, up);
      break;
    case SettingKind::clock:
      settings_edit.*e.field = clock_step(settings_edit.*e.field, up);
      break;
    case SettingKind::rewind_length:
      settings_edit.*e.field = rewind_length_step(settings_edit.*e.field, up);
      break;
    case SettingKind::video_mode:
      switch_video_mode();
      break;
    case SettingKind::load:
      return load_entry();
    case SettingKind::save:
      return save_entry();
    case SettingKind::reset:
      reset_to_defaults();
      break;
    case SettingKind::back:
      apply_edits();
      return After::leave;
  }
  return After::same_mask;
}

int step_selection(int from, int step) { return wrap_step(from, step, kSettingsEntryCount); }

}  // namespace

MenuChoice settings_menu_choice(uint32_t mask) {
  return choose_menu_action(kSettingsMenuRules, mask);
}

void draw_settings_menu() {
  draw_help_background();
  for (int i = 0; i < kSettingsEntryCount; ++i) {
    const SettingsEntry& e = kSettingsEntries[i];
    const uint16_t colour = i == settings_selection ? menu_cyan() : menu_grey();
    draw_text(kSettingsLabelX, e.y, e.label, colour);
    if (e.field == nullptr) continue;
    char text[24];
    value_text(e, text, sizeof text);
    pad_text(text, e.value_chars);
    draw_text(kSettingsValueX, e.y, text, colour);
  }
  draw_game_header();
}

int run_settings_menu() {
  wait_buttons_released();
  copy_from_active();
  MenuRepeat repeat;
  for (;;) {
    draw_settings_menu();
    present_screen();
    const uint32_t m = next_menu_press(repeat);
    if (m == 0) continue;  // held, within the repeat time
    After after = After::same_mask;
    switch (settings_menu_choice(m)) {
      case MenuChoice::reset:
        reset_to_defaults();
        apply_edits();
        after = After::leave;
        break;
      case MenuChoice::left:
      case MenuChoice::press:
        after = change_entry(settings_selection, false);
        break;
      case MenuChoice::right:
        after = change_entry(settings_selection, true);
        break;
      case MenuChoice::up:
        settings_selection = step_selection(settings_selection, -1);
        break;
      case MenuChoice::down:
        settings_selection = step_selection(settings_selection, +1);
        break;
      case MenuChoice::back:
        leave_to_main_menu();  // the edits are dropped
        return 1;
      case MenuChoice::apply:
        apply_edits();
        after = After::leave;
        break;
      default:
        break;
    }
    if (after == After::leave) break;
    repeat.last = after == After::new_poll ? 0 : m;
  }
  leave_to_main_menu();
  return 1;
}
