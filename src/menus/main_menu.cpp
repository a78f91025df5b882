// Main menu loop: the decision order of a button mask, what each entry does
// with a direction (LEFT -1, RIGHT +1, a press 0), the status messages, the
// exit confirmation and the way back to the game.
#include "menus/main_menu.h"

#include <cstdio>

#include "audio/audio_device.h"
#include "controls/app_state.h"
#include "controls/device.h"
#include "draw/draw.h"
#include "machine/audio.h"
#include "machine/memory.h"
#include "menus/browser/file_browser.h"
#include "menus/browser/file_kinds.h"
#include "menus/cheats/cheat_menu.h"
#include "menus/current_game.h"
#include "menus/editor/editor.h"
#include "menus/help_viewer.h"
#include "menus/joystick_menu.h"
#include "menus/keyboard_menu.h"
#include "menus/main_menu_entries.h"
#include "menus/menu_loop.h"
#include "menus/save_slots.h"
#include "menus/settings_menu.h"
#include "shell/present.h"
#include "shell/shutdown.h"

int selected_slot = 0;
int menu_selection = kMainMenuFirstEntry;

namespace {

// First match wins. Several buttons together do nothing unless they hold a
// trigger, UP, DOWN, A or SELECT.
constexpr MenuRule kMainMenuRules[] = {
    {kMaskLTrigger, MaskMatch::has, MenuChoice::settings},
    {kMaskRTrigger, MaskMatch::has, MenuChoice::reset},
    {kMaskLeft, MaskMatch::exactly, MenuChoice::left},
    {kMaskRight, MaskMatch::exactly, MenuChoice::right},
    {kMaskB, MaskMatch::exactly, MenuChoice::press},
    {kMaskX, MaskMatch::exactly, MenuChoice::press},
    {kMaskUp, MaskMatch::has, MenuChoice::up},
    {kMaskDown, MaskMatch::has, MenuChoice::down},
    {kMaskA | kMaskSelect, MaskMatch::has, MenuChoice::back},
};

// What the loop does after acting: take an unchanged mask again only after
// the repeat time (same_mask), take the next poll as new (new_poll, after a
// sub-menu or a volume step), or go back to the game.
enum class After : uint8_t { same_mask, new_poll, leave };

void say(const char* text, uint16_t colour) {
  draw_main_menu();
  show_status_message(text, colour);
}

After load_slot_entry() {
  if (!app.slots[selected_slot].exists) {
    say("Slot is empty !", menu_yellow());
    return After::same_mask;
  }
  if (load_slot(selected_slot) == 0) {
    say("File loaded !", menu_yellow());
    return After::leave;
  }
  say("Can't load file !", menu_red());
  return After::same_mask;
}

After save_slot_entry() {
  const StatusText t = save_result_text(save_state(selected_slot));
  say(t.text, t.colour);
  return After::same_mask;
}

After delete_slot_entry() {
  if (!app.slots[selected_slot].exists)
    say("Slot is empty !", menu_yellow());
  else if (delete_slot(selected_slot) == 0)
    say("File deleted !", menu_yellow());
  else
    say("Can't delete file !", menu_red());
  return After::same_mask;
}

After reset_entry() {
  machine_reset();
  say("Reset Coleco !", menu_red());
  return After::leave;
}

After volume_entry(int direction) {
  if (direction < 0) volume_down();
  if (direction > 0) volume_up();
  return After::new_poll;
}

After slot_entry(int direction, After (*operation)()) {
  if (direction == 0) return operation();
  selected_slot = (selected_slot + direction + kSlotCount) % kSlotCount;
  return After::same_mask;
}

After browser_entry(int kind) {
  return load_from_browser(kind) == 1 ? After::leave : After::new_poll;
}

After comment_entry() {
  open_comment_editor();
  // The editor may have written the file: the label follows it.
  app.comment_exists = comment_file_exists();
  return After::new_poll;
}

After sub_menu(int (*menu)()) {
  menu();
  return After::new_poll;
}

After act_on_entry(int entry, int direction) {
  switch (kMainMenuEntries[entry].action) {
    case MainAction::screenshot:
      request_screenshot();
      return After::leave;
    case MainAction::volume:
      return volume_entry(direction);
    case MainAction::load_slot:
      return slot_entry(direction, load_slot_entry);
    case MainAction::save_slot:
      return slot_entry(direction, save_slot_entry);
    case MainAction::delete_slot:
      return slot_entry(direction, delete_slot_entry);
    case MainAction::help:
      return sub_menu(run_help_viewer);
    case MainAction::load_state:
      return browser_entry(kKindState);
    case MainAction::load_rom:
      return browser_entry(kKindCartridge);
    case MainAction::comment:
      return comment_entry();
    case MainAction::cheats:
      return sub_menu(run_cheat_menu);
    case MainAction::keyboard:
      return sub_menu(run_keyboard_menu);
    case MainAction::joystick:
      return sub_menu(run_joystick_menu);
    case MainAction::settings:
      return sub_menu(run_settings_menu);
    case MainAction::reset:
      return reset_entry();
    case MainAction::back:
      return After::leave;
    case MainAction::exit:
      confirm_exit();
      return After::new_poll;
  }
  return After::same_mask;
}

int step_selection(int from, int step) { return wrap_step(from, step, kMainMenuEntryCount); }

}  // namespace

MenuChoice main_menu_choice(uint32_t mask) { return choose_menu_action(kMainMenuRules, mask); }

int run_main_menu() {
  audio_pause();
  wait_buttons_released();
  MenuRepeat repeat;
  for (;;) {
    draw_main_menu();
    present_screen();
    const uint32_t m = next_menu_press(repeat);
    if (m == 0) continue;  // held, within the repeat time
    After after = After::same_mask;
    switch (main_menu_choice(m)) {
      case MenuChoice::settings:
        after = sub_menu(run_settings_menu);
        break;
      case MenuChoice::reset:
        after = reset_entry();
        break;
      case MenuChoice::left:
        after = act_on_entry(menu_selection, -1);
        break;
      case MenuChoice::right:
        after = act_on_entry(menu_selection, +1);
        break;
      case MenuChoice::press:
        after = act_on_entry(menu_selection, 0);
        break;
      case MenuChoice::up:
        menu_selection = step_selection(menu_selection, -1);
        break;
      case MenuChoice::down:
        menu_selection = step_selection(menu_selection, +1);
        break;
      case MenuChoice::back:
      case MenuChoice::apply:
        after = After::leave;
        break;
      case MenuChoice::none:
        break;
    }
    if (after == After::leave) break;
    repeat.last = after == After::new_poll ? 0 : m;
  }
  leave_menu_to_game();
  return 1;
}

int confirm_exit() {
  draw_main_menu();
  // The wording is the one users know; the button it means is X of the
  // button table.
  draw_text(kConfirmX, kConfirmY, "press B to confirm !", menu_red());
  present_screen();
  wait_buttons_released();
  ButtonState s;
  wait_button_press(s);
  if (s.buttons & kMaskX) {
    blank_screen();
    quit_program(0);
  }
  wait_buttons_released();
  return 0;
}

void open_comment_editor() {
  char path[kPathSize];
  const int n = std::snprintf(path, sizeof path, "%s/txt/%s.txt", app.home_dir, app.game_name);
  // A cut path would name another file.
  if (n < 0 || n >= kPathSize) return;
  run_editor(path);
}

int load_from_browser(int kind) {
  const int outcome = run_file_browser(kind);
  const StatusText t = load_result_text(outcome);  // none when backed out
  if (t.text != nullptr) say(t.text, t.colour);
  return outcome == 1 ? 1 : 0;
}

void load_selected_slot() {
  if (selected_slot >= 0 && selected_slot < kSlotCount && app.slots[selected_slot].exists)
    load_slot(selected_slot);
}

void save_selected_slot() { save_state(selected_slot); }
