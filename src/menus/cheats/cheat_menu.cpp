// The cheat menu's loop: on entry the snapshot (the first time) and the RAM
// search, then draw, present, read the buttons and act until the user
// leaves. The audio stays paused: the main menu paused it.
#include "menus/cheats/cheat_menu.h"

#include "controls/buttons.h"
#include "draw/draw.h"
#include "menus/cheats/cheat_menu_model.h"
#include "menus/cheats/cheat_menu_screen.h"

int run_cheat_menu(CheatContext& c) {
  wait_buttons_released();
  cheat_menu_enter(c);
  for (;;) {
    draw_cheat_menu(c);
    present_screen();
    const uint32_t buttons = next_cheat_press(c.memory.menu);
    if (buttons == 0) continue;
    if (carry_out_cheat_step(c, cheat_menu_press(c, buttons))) break;
  }
  wait_buttons_released();
  blank_screen();
  return 1;
}
