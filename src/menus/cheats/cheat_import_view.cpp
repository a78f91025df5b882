// The cheat list viewer's screen and button loop over the list model.
#include "menus/cheats/cheat_import_view.h"

#include "controls/app_state.h"
#include "controls/buttons.h"
#include "draw/draw.h"
#include "draw/images.h"
#include "menus/cheats/cheat_import.h"
#include "menus/cheats/cheat_menu_model.h"
#include "menus/cheats/cheat_menu_screen.h"
#include "shell/shutdown.h"

void draw_cheat_import_view(const ImportList& list) {
  draw_menu_background();
  char text[kImportColumns + 1];
  for (int row = 0; row < kImportRows; ++row) {
    if (!import_row_text(list, row, text, sizeof text)) break;
    const TextColour colour = import_row_is_cursor(list, row) ? kTextPink : kTextGrey;
    draw_text(kImportX, kImportY + row * kImportRowHeight, text, cheat_text_colour(colour));
  }
}

void run_cheat_import_view(CheatContext& c) {
  ImportList& list = c.memory.list;
  wait_buttons_released();
  char path[kPathSize];
  import_list_open(list, cheat_list_path(c.home_dir, path, sizeof path) ? path : nullptr);
  for (;;) {
    draw_cheat_import_view(list);
    present_screen();
    // The menu's repeat filter goes on here, so the press that leaves the
    // viewer does not act again in the menu unless it is held.
    const uint32_t buttons = next_cheat_press(c.memory.menu);
    if (buttons == 0) continue;
    switch (import_list_press(list, c.cheats, buttons, c.memory.menu.slot)) {
      case ImportStep::none:
        break;
      case ImportStep::leave:
      case ImportStep::imported:
        return;
      case ImportStep::quit:
        quit_program(0);
    }
  }
}
