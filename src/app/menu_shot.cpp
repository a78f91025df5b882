// The main-menu shot of a scripted run (menu_shot.h).
#include "app/menu_shot.h"

#include <cstdio>
#include <cstdlib>

#include "draw/draw.h"
#include "draw/png_io.h"
#include "draw/screen.h"
#include "menus/main_menu.h"
#include "shell/shutdown.h"

namespace {

const char* shot_path() {
  const char* path = std::getenv("CVEMU_MENU_SHOT");
  return path != nullptr && path[0] != '\0' ? path : nullptr;
}

}  // namespace

bool menu_shot_requested() { return shot_path() != nullptr; }

void take_menu_shot_and_quit() {
  // Drawn twice: the first drawing also loads the menu's pictures; the
  // second is what every later poll of the menu repeats, the one an
  // instruction count of this run measures (scripts/mips-budget.sh).
  draw_main_menu();
  draw_main_menu();
  present_screen();
  const char* path = shot_path();
  const bool written = path != nullptr && write_png_from(screen_surface, path) == 1;
  if (!written)
    std::fprintf(stderr, "%s: the main menu shot cannot be written\n", path ? path : "");
  quit_program(written ? 0 : 1);
}
