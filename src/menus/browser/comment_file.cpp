// Whether the current game has a comment file.
#include "controls/app_state.h"
#include "controls/config_file.h"
#include "menus/current_game.h"

int comment_file_exists() {
  char path[kPathSize];
  return game_file_path(path, "txt", "txt") && file_exists(path) ? 1 : 0;
}
