// Main menu loop: the decision order of a button mask, what each entry does
// with a direction (LEFT -1, RIGHT +1, a press 0), the status messages, the
// exit confirmation and the way back to the game.
#include "menus/main_menu.h"

#include <cstdio>
#include <iterator>

#include "audio/audio_device.h"
#include "controls/app_state.h"
#include "controls/device.h"
#include "draw/draw.h"
#include "machine/audio.h"
#include "machine/memory.h"
#include "menus/browser/file_browser.h"
#include "menus/browser/file_kinds.h"
#include "menus/cheats/cheat_menu.h"
#include "menus/cheats/cheat_menu_model.h"
#include "menus/current_game.h"
#include "menus/editor/editor.h"
#include "menus/editor/editor_context.h"
#include "menus/help_viewer.h"
#include "menus/joystick_menu.h"
#include "menus/keyboard_menu.h"
#include "menus/main_menu_entries.h"
#include "menus/menu_loop.h"
#include "menus/menu_table.h"
#include "menus/save_slots.h"
#include "menus/settings_menu.h"
#include "shell/present.h"
#include "shell/shutdown.h"

// MainMenuContext holds a reference to this, so LEFT or RIGHT on a slot entry also changes the
// slot that load_selected_slot() and save_selected_slot() use.
int selected_slot = 0;
int menu_selection = kMainMenuFirstEntry;
CheatMemory cheat_memory;
EditorContext editor_memory;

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

using Ctx = MainMenuContext;
using Out = MenuOutcome;

// Redraws the menu before the text goes over it, so callers do their work first and the message
// appears above the state that resulted. It blocks for the length of the message.
void say(const char* text, uint16_t colour) {
  draw_main_menu();
  show_status_message(text, colour);
}

// The prompt of the exit and the delete confirmations; B or X confirms,
// any other button declines.
bool confirmed(const char* prompt) {
  draw_main_menu();
  draw_text(kConfirmX, kConfirmY, prompt, menu_red());
  present_screen();
  // The button that chose the entry may still be down; without this wait it could be read as the
  // answer to the prompt.
  wait_buttons_released();
  ButtonState s;
  wait_button_press(s);
  // The answering button must be up again too, or the menu could take the same press as a new
  // choice.
  wait_buttons_released();
  // B or X confirms even when another button is held with it, unlike the menu's own press rules,
  // which need the button alone.
  return (s.buttons & (kMaskB | kMaskX)) != 0;
}

Out screenshot_entry(Ctx&) {
  request_screenshot();
  return Out::leave;
}

// Leaves the menu only when load_slot() gives 0; an empty slot or a failed load shows its message
// and keeps the menu open.
Out load_slot_entry(Ctx& c) {
  if (!c.app.slots[c.slot].exists) {
    say("Slot is empty !", menu_yellow());
    return Out::stay;
  }
  if (load_slot(c.slot) == 0) {
    say("File loaded !", menu_yellow());
    return Out::leave;
  }
  say("Can't load file !", menu_red());
  return Out::stay;
}

Out save_slot_entry(Ctx& c) {
  const StatusText t = save_result_text(save_state(c.slot));
  say(t.text, t.colour);
  return Out::stay;
}

Out delete_slot_entry(Ctx& c) {
  if (!c.app.slots[c.slot].exists) {
    say("Slot is empty !", menu_yellow());
    return Out::stay;
  }
  // The prompt comes after the empty-slot test, so the user is asked only when there is a state to
  // delete. Declining returns before delete_slot() is reached.
  if (!confirmed("press B to confirm !")) return Out::fresh;
  if (delete_slot(c.slot) == 0)
    say("File deleted !", menu_yellow());
  else
    say("Can't delete file !", menu_red());
  return Out::fresh;
}

// Serves both the "Reset Coleco" entry and the R trigger, which gets here through
// menu_wide_choice() whatever entry is highlighted.
Out reset_entry(Ctx&) {
  machine_reset();
  say("Reset Coleco !", menu_red());
  return Out::leave;
}

Out volume_step(Ctx&, int direction) {
  if (direction < 0) volume_down();
  if (direction > 0) volume_up();
  return Out::fresh;
}

// B or X on the volume entry changes nothing; only the direction passed to volume_step() does.
Out volume_press(Ctx&) { return Out::fresh; }

// Writes through the context's reference into selected_slot. With five slots, LEFT on slot 0 gives
// 4 and RIGHT on slot 4 gives 0.
Out slot_step(Ctx& c, int direction) {
  c.slot = wrap_step(c.slot, direction, kSlotCount);
  return Out::stay;
}

// The kind is a template argument because the table stores plain function pointers taking only the
// context. Backing out and a failed load both give 0 here, so the main menu stays open for either.
template <int kKind>
Out browser_entry(Ctx&) {
  return load_from_browser(kKind) == 1 ? Out::leave : Out::fresh;
}

Out comment_entry(Ctx& c) {
  open_comment_editor(c.editor);
  // The editor may have written the file: the label follows it.
  c.app.comment_exists = comment_file_exists();
  return Out::fresh;
}

// The sub-menu's return value is dropped: leaving a sub-menu leads back to the main menu, not to
// the game.
template <int (*kMenu)()>
Out sub_menu(Ctx&) {
  kMenu();
  return Out::fresh;
}

// The cheat menu gets the same editor record as the comment entry, so the editor's clipboard is
// shared between the two.
Out cheats_entry(Ctx& c) {
  CheatContext cheats{c.cheats, c.editor, c.app.cheats, c.app.home_dir};
  run_cheat_menu(cheats);
  return Out::fresh;
}

Out back_entry(Ctx&) { return Out::leave; }

// A confirmed prompt ends the program inside confirm_exit(), so the return here serves the
// declined case.
Out exit_entry(Ctx&) {
  confirm_exit();
  return Out::fresh;
}

// LEFT and RIGHT act as a press on the entries without a value to step.
template <Out (*kAction)(Ctx&)>
Out as_press(Ctx& c, int) {
  return kAction(c);
}

void screenshot_value(const Ctx& c, char* out, size_t size) {
  std::snprintf(out, size, "%d", static_cast<int>(c.app.counters.screenshot_index));
}

void volume_value(const Ctx&, char* out, size_t size) {
  std::snprintf(out, size, "%d", get_volume());
}

// Handles the choices that do not depend on the highlighted entry. Triggers call the same
// functions as the Settings and Reset Coleco entries, so both ways behave alike.
Out menu_wide_choice(Ctx& c, MenuChoice choice) {
  switch (choice) {
    case MenuChoice::settings:
      return sub_menu<run_settings_menu>(c);
    case MenuChoice::reset:
      return reset_entry(c);
    case MenuChoice::back:
    // No rule in kMainMenuRules yields apply; it is grouped with back because this menu has no
    // pending edits to tell apart.
    case MenuChoice::apply:
      return Out::leave;
    default:
      return Out::stay;
  }
}

// Finds the comment entry by its action, not by its index, so reordering the table does not move
// the changing label to another line. The other entries get null.
const char* label_text(const Ctx& c, int entry) {
  if (kMainMenuEntries[entry].action != comment_entry) return nullptr;
  return c.app.comment_exists ? kCommentLabelExisting : kCommentLabelNew;
}

void draw_main(const Ctx&) { draw_main_menu(); }

}  // namespace

// Row k of kMainMenuRows belongs to entry k, so a new or moved entry must keep both in step. The
// extern declaration in main_menu_entries.h gives this constexpr table external linkage and lets
// label_text() use it above.
constexpr MainMenuEntry kMainMenuEntries[kMainMenuEntryCount] = {
    {"Save Screenshot :", kMainMenuRows[0], MenuColour::grey, kMainValueChars, screenshot_value,
     as_press<screenshot_entry>, screenshot_entry},
    {"Volume          :", kMainMenuRows[1], MenuColour::grey, kMainValueChars, volume_value,
     volume_step, volume_press},
    {"Load Slot", kMainMenuRows[2], MenuColour::grey, 0, nullptr, slot_step, load_slot_entry},
    {"Save Slot", kMainMenuRows[3], MenuColour::grey, 0, nullptr, slot_step, save_slot_entry},
    {"Delete Slot", kMainMenuRows[4], MenuColour::grey, 0, nullptr, slot_step, delete_slot_entry},
    {"Help", kMainMenuRows[5], MenuColour::green, 0, nullptr, as_press<sub_menu<run_help_viewer>>,
     sub_menu<run_help_viewer>},
    {"Load State", kMainMenuRows[6], MenuColour::grey, 0, nullptr,
     as_press<browser_entry<kKindState>>, browser_entry<kKindState>},
    {"Load Rom", kMainMenuRows[7], MenuColour::grey, 0, nullptr,
     as_press<browser_entry<kKindCartridge>>, browser_entry<kKindCartridge>},
    // Drawn as "View comment" or "New comment" after the comment file.
    {"Comments", kMainMenuRows[8], MenuColour::grey, 0, nullptr, as_press<comment_entry>,
     comment_entry},
    {"Cheats", kMainMenuRows[9], MenuColour::grey, 0, nullptr, as_press<cheats_entry>,
     cheats_entry},
    {"Keyboard", kMainMenuRows[10], MenuColour::grey, 0, nullptr,
     as_press<sub_menu<run_keyboard_menu>>, sub_menu<run_keyboard_menu>},
    {"Joystick", kMainMenuRows[11], MenuColour::grey, 0, nullptr,
     as_press<sub_menu<run_joystick_menu>>, sub_menu<run_joystick_menu>},
    {"Settings", kMainMenuRows[12], MenuColour::grey, 0, nullptr,
     as_press<sub_menu<run_settings_menu>>, sub_menu<run_settings_menu>},
    {"Reset Coleco", kMainMenuRows[13], MenuColour::grey, 0, nullptr, as_press<reset_entry>,
     reset_entry},
    {"Back to Coleco", kMainMenuRows[14], MenuColour::grey, 0, nullptr, as_press<back_entry>,
     back_entry},
    {"Exit", kMainMenuRows[15], MenuColour::red, 0, nullptr, as_press<exit_entry>, exit_entry},
};
// Moving "Load Rom" in the table breaks the build here until kMainMenuFirstEntry, now 7, is
// changed to match.
static_assert(kMainMenuEntries[kMainMenuFirstEntry].action == browser_entry<kKindCartridge>,
              "the first opening highlights Load Rom");

constexpr MenuTable<MainMenuContext> kMainMenu{
    kMainMenuEntries, kMainMenuEntryCount, kMainMenuRules, std::size(kMainMenuRules),
    kMainLabelX,      kMainValueX,         draw_main,      menu_wide_choice,
    nullptr,          label_text};

// Order decides mixed masks: both triggers together give settings, UP with B gives up, and LEFT
// with B gives none, since neither matches exactly. A or SELECT alone is enough for back.
MenuChoice main_menu_choice(uint32_t mask) { return choose_menu_action(kMainMenuRules, mask); }

// The sound paused here is resumed by leave_menu_to_game(), so every way out of run_menu() has to
// pass through that call. Waiting for release first keeps the button that opened the menu from
// acting in it.
int run_main_menu() {
  audio_pause();
  wait_buttons_released();
  MainMenuContext ctx{app, selected_slot, cheat_memory, editor_memory};
  MenuReader reader{ReadMode::press};
  run_menu(kMainMenu, ctx, menu_selection, reader);
  leave_menu_to_game();
  return 1;
}

int confirm_exit() {
  // The wording is the one users know: B confirms, as does X.
  if (confirmed("press B to confirm !")) {
    blank_screen();
    quit_program(0);
  }
  return 0;
}

void open_comment_editor(EditorContext& ed) {
  char path[kPathSize];
  // snprintf returns the length the whole path needs, without the terminator, so a result equal to
  // kPathSize already means that the last character was lost.
  const int n = std::snprintf(path, sizeof path, "%s/txt/%s.txt", app.home_dir, app.game_name);
  // A cut path would name another file.
  if (n < 0 || n >= kPathSize) return;
  run_editor(ed, path, &app.comment_exists);
}

// Reduces the browser's three outcomes to two: 1 stays 1, while 0 (backed out) and -1 (failed)
// both become 0. Only the failure shows a message, as the text is null after backing out.
int load_from_browser(int kind) {
  const int outcome = run_file_browser(kind);
  const StatusText t = load_result_text(outcome);  // none when backed out
  if (t.text != nullptr) say(t.text, t.colour);
  return outcome == 1 ? 1 : 0;
}

// The range tests come first so that app.slots is not read with a bad index. This hotkey shows no
// message, whatever load_slot() returns.
void load_selected_slot() {
  if (selected_slot >= 0 && selected_slot < kSlotCount && app.slots[selected_slot].exists)
    load_slot(selected_slot);
}

// Needs no exists test, since an empty slot is a valid target for a save. The result is dropped
// without a message.
void save_selected_slot() { save_state(selected_slot); }
