// Calls the controls make up into the user interface above them. The input
// step opens the main menu and the hotkeys reach the save slots and the
// screenshot; those live in libraries built on this one, so start-up fills
// this table in (as it fills MachineHooks for the core). A null entry is
// skipped, so the controls run on their own in tests.
#pragma once

struct FrontEndHooks {
  // SELECT, the first frame, the on-screen keypad's SELECT: runs the main
  // menu until the user returns to the game.
  void (*main_menu)() = nullptr;
  // C_LOAD: loads the selected save slot when it holds a state.
  void (*quick_load)() = nullptr;
  // C_SAVE: saves into the selected save slot.
  void (*quick_save)() = nullptr;
  // C_SCREEN: a screenshot a few drawn frames from now.
  void (*request_screenshot)() = nullptr;
  // The presentation's countdown has run out: take the screenshot now.
  void (*take_screenshot)() = nullptr;
};

extern FrontEndHooks front_end;

// The table's calls, each skipped while its entry is null.
void open_main_menu();
void front_end_quick_load();
void front_end_quick_save();
void front_end_request_screenshot();
void front_end_take_screenshot();
