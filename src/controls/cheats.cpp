// Cheats: not built yet; nothing is applied and no cheat file is read.
#include "controls/cheats.h"

void apply_cheats() {}
int load_game_cheats() { return 0; }
