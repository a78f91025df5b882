#include "controls/game_files.h"

void load_game_files() {}
void reset_controls_defaults() {}
void load_startup_game_files() {}
