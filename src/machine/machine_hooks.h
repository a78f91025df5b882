// Calls from the emulated machine out to the program around it. The core
// (processor and machine) runs with no display and no input; the program
// fills these in at start-up, the headless runner fills in what it needs.
// A null hook is skipped.
#pragma once

struct MachineHooks {
  // Frame end, step 2: the per-frame input step (may run the menus).
  int (*frame_input)() = nullptr;
  // Frame end, step 4: presentation of the finished frame and pacing.
  void (*frame_present)() = nullptr;
  // Cartridge load: the file's base name becomes the current game.
  void (*set_game)(const char* path) = nullptr;
  // After a successful cartridge load and reset: the game's own files.
  void (*load_game_files)() = nullptr;
};

extern MachineHooks machine_hooks;
