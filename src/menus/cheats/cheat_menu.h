// Cheat menu
#pragma once

struct CheatContext;

// Runs the cheat menu on c until the user leaves; returns 1.
int run_cheat_menu(CheatContext& c);
