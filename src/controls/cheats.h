// Cheats: the calls the rest of the program makes into them.
#pragma once

// Writes every enabled cheat into memory; once per frame.
void apply_cheats();
// Loads the current game's ".cht" file; 0 on success.
int load_game_cheats();
