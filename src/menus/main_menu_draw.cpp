// Drawing of the main menu: the entries of its table (the highlighted one in
// cyan), the five slot lines with the selected one in pink, the selected
// slot's picture and the header.
#include <cstdio>

#include "controls/app_state.h"
#include "draw/draw.h"
#include "draw/images.h"
#include "menus/main_menu.h"
#include "menus/main_menu_entries.h"
#include "menus/menu_loop.h"

namespace {

void draw_slot_lines(const MainMenuContext& c) {
  for (int k = 0; k < kSlotCount; ++k) {
    char line[kSlotLineChars + 1];
    std::snprintf(line, sizeof line, "%s", c.app.slots[k].exists ? "- used" : "- empty");
    pad_text(line, kSlotLineChars);
    draw_text(kSlotLineX, kSlotLineY + kSlotLineStep * k, line,
              k == c.slot ? menu_pink() : menu_grey());
  }
}

}  // namespace

void draw_main_menu() {
  const MainMenuContext c{app, selected_slot, cheat_memory, editor_memory};
  draw_menu_background();
  draw_menu_entries(kMainMenu, c, menu_selection);
  draw_slot_lines(c);
  const SaveSlot& slot = c.app.slots[c.slot];
  blit_image(kSlotThumbX, kSlotThumbY, slot.thumbnail_loaded ? slot.thumbnail : empty_slot_image);
  draw_game_header();
}
