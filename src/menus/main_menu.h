// Main menu: the hub over the running game (slots, browser, sub-menus,
// reset, exit), opened by the input step through the front-end table.
#pragma once

#include <cstdint>

#include "menus/menu_rules.h"

// The save slot the slot entries and the quick load and save commands act
// on, 0..4.
extern int selected_slot;
// The highlighted entry 0..kMainMenuEntryCount-1, kept between openings;
// the first opening highlights "Load Rom".
extern int menu_selection;
// What the cheat screens keep for the whole run; the Cheats entry hands it
// to them with the cheat table.
struct CheatMemory;
extern CheatMemory cheat_memory;
// The text editor's text, clipboard and screen state for the whole run,
// handed to it by the comment entry and the cheat menu's "Edit".
struct EditorContext;
extern EditorContext editor_memory;

constexpr int kMainMenuEntryCount = 16;
constexpr int kMainMenuFirstEntry = 7;  // "Load Rom"

// Runs the main menu until the user returns to the game; returns 1.
int run_main_menu();
// Draws the whole menu into the screen surface, without presenting it.
void draw_main_menu();
// Asks for confirmation and ends the program with status 0 when given;
// returns 0 when declined (the menu stays open).
int confirm_exit();
// Runs the text editor on the current game's comment file.
void open_comment_editor(EditorContext& ed);
// Runs the file browser for a kind (1 cartridge, 2 state file) and shows
// its outcome; 1 when a file was loaded.
int load_from_browser(int kind);

// What a button mask does in the main menu.
MenuChoice main_menu_choice(uint32_t mask);

// The quick load and save hotkeys: the selected slot (a load only when the
// slot holds a state).
void load_selected_slot();
void save_selected_slot();
