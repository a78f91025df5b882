// The cheat menu's screen: its drawing, its messages and the steps that
// open other screens or end the program.
#include "menus/cheats/cheat_menu_screen.h"

#include <cstdio>

#include "controls/app_state.h"
#include "controls/buttons.h"
#include "controls/cheats.h"
#include "draw/draw.h"
#include "draw/images.h"
#include "menus/browser/file_browser.h"
#include "menus/browser/file_kinds.h"
#include "menus/cheats/cheat_import.h"
#include "menus/cheats/cheat_import_view.h"
#include "menus/cheats/ram_search.h"
#include "menus/editor/editor.h"
#include "menus/keyboard_menu.h"
#include "menus/menu_loop.h"
#include "shell/shutdown.h"

namespace {

// Large enough for the widest field drawn: a match-list row.
constexpr int kFieldSize = kMatchRowChars + 1;
// Strictly less, because the buffer also needs room for the terminator.
static_assert(kCheatSlotRowChars < kFieldSize && kCheatValueChars < kFieldSize,
              "every field fits the buffer");

// Relies on the order of CheatMenuItem: the three items with a value come before "Add Cheat". A
// new item placed among them would get a value field too.
bool has_value_field(int item) { return item < kCheatItemAddCheat; }

void draw_labels_and_values(const CheatContext& c) {
  char field[kFieldSize];
  for (int item = 0; item < kCheatMenuItemCount; ++item) {
    const CheatMenuRow& row = kCheatMenuRows[item];
    const uint16_t colour = cheat_text_colour(cheat_menu_item_colour(c, item));
    draw_text(kCheatLabelX, row.y, row.label, colour);
    if (!has_value_field(item)) continue;
    cheat_menu_value_text(c, item, field, sizeof field);
    pad_text(field, kCheatValueChars);
    draw_text(kCheatValueX, row.y, field, colour);
  }
}

// The match list belongs to "Add Cheat" and takes its colour.
void draw_match_list(const CheatContext& c) {
  char field[kFieldSize];
  const uint16_t colour = cheat_text_colour(cheat_menu_item_colour(c, kCheatItemAddCheat));
  // The two rows land at y 45 and 55, beside "Add Cheat" and "Save RAM", and end just above the
  // first slot row at 65.
  for (int row = 0; row < 2; ++row) {
    ram_search_match_row(c.memory.search, row, field, sizeof field);
    draw_text(kCheatValueX, kCheatMatchRowY + row * kCheatRowHeight, field, colour);
  }
}

void draw_slot_rows(const CheatContext& c) {
  char field[kFieldSize];
  for (int slot = 0; slot < kCheatCount; ++slot) {
    cheat_slot_row(c, slot, field, sizeof field);
    draw_text(kCheatValueX, kCheatSlotRowY + slot * kCheatRowHeight, field,
              cheat_text_colour(cheat_slot_colour(c, slot)));
  }
}

void edit_cheat_list(CheatContext& c) {
  char path[kPathSize];
  // When the path does not fit, the editor is not opened, but the list is still discarded.
  if (cheat_list_path(c.home_dir, path, sizeof path)) run_editor(c.editor, path, nullptr);
  // The file may have changed: the viewer reads it again next time.
  import_list_discard(c.memory.list);
}

}  // namespace

uint16_t cheat_text_colour(TextColour colour) { return screen_color(colour.r, colour.g, colour.b); }

// The background goes first because the rest is drawn over it. Presenting is left to the caller,
// so a message can be added to the same picture.
void draw_cheat_menu(const CheatContext& c) {
  draw_menu_background();
  draw_labels_and_values(c);
  draw_match_list(c);
  draw_slot_rows(c);
  draw_game_header();
}

void show_cheat_message(const CheatContext& c, CheatMessage message) {
  // Leaving the file browser without a choice gives "none", and so returns to the menu without a
  // pause.
  if (message == CheatMessage::none) return;
  const CheatMessageText& m = cheat_message_text(message);
  // Draws the state after the press, so "Ram saved !" already appears over the matches of the new
  // search.
  draw_cheat_menu(c);
  show_message_at(m.x, m.y, m.text, cheat_text_colour(m.colour));
}

// Returns 0 when no press was accepted; the menu and viewer loops then draw again without acting.
uint32_t next_cheat_press(CheatMenuState& menu) { return menu_next_reading(menu.reader).buttons; }

// True ends the loop in run_cheat_menu, which then waits for the buttons to be released and blanks
// the screen. False returns to the menu with its selections kept.
bool carry_out_cheat_step(CheatContext& c, const CheatMenuStep& step) {
  switch (step.action) {
    case CheatMenuAction::none:
      return false;
    case CheatMenuAction::message:
      show_cheat_message(c, step.message);
      return false;
    case CheatMenuAction::reset_cheats:
      // The message is shown over the table as it was, then it is emptied.
      show_cheat_message(c, step.message);
      clear_cheats(c.cheats);
      return false;
    case CheatMenuAction::import_viewer:
      run_cheat_import_view(c);
      return false;
    case CheatMenuAction::edit_list:
      edit_cheat_list(c);
      return false;
    case CheatMenuAction::load_file:
      // The browser runs to its end before the message is chosen, so the menu drawn under the
      // message shows the table as it is after loading.
      show_cheat_message(c, cheat_load_message(run_file_browser(kKindCheats)));
      return false;
    case CheatMenuAction::keyboard_menu:
      // The cheat menu does not resume after the keyboard menu; it closes as if the user had left
      // it.
      run_keyboard_menu();
      return true;
    case CheatMenuAction::leave:
      return true;
    case CheatMenuAction::quit:
      quit_program(0);
  }
  return false;
}
