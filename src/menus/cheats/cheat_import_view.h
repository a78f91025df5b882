// The cheat list viewer: the lines of ./cheat.txt, 22 at a time, from which
// one is imported into the cheat table.
#pragma once

struct CheatContext;
struct ImportList;

// 22 rows of 52 characters from the top line at (40, 15), the cursor line
// in pink, the others grey, over the menu background; nothing is presented.
void draw_cheat_import_view(const ImportList& list);
// Waits for the buttons to be released, reads the list unless one is held,
// and runs the viewer until a line is imported into the context's table
// (the first empty slot, else the menu's selected one) or SELECT leaves it.
// START, LTRIGGER and RTRIGGER held together end the program.
void run_cheat_import_view(CheatContext& c);
