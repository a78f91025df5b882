// Main menu: the calls the rest of the program makes into it.
#pragma once

// The save slot the slot entries and the quick load and save commands act
// on, 0..4.
extern int selected_slot;

// Runs the main menu until the user returns to the game.
void run_main_menu();
// The quick load and save hotkeys: the selected slot (a load only when the
// slot holds a state).
void load_selected_slot();
void save_selected_slot();
