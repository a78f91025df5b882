// On-screen keypad: a skinned 3 x 3 keyboard drawn over the screen. The
// d-pad picks a cell, a face button one of its four characters, LTRIGGER
// turns between letters and numbers, a held RTRIGGER shifts. In the game
// START shows it and '0'-'9', '*' and '$' press the controller's keypad
// keys; the menus, the text editor and the file browser read characters
// from it with keypad_select.
#pragma once

#include <cstdint>

#include "controls/keypad_chars.h"

struct SDL_Surface;

constexpr int kKeypadSkinMax = 128;

// Skins: the sub-directories of ./graphics/, read once per run.
struct KeypadSkins {
  char* names[kKeypadSkinMax];  // each ending in "/", in listing order
  int count;
  bool listed;
  int current;  // index into names; -1 until a skin is picked
  SDL_Surface* images[kKeypadImageCount];
  bool loaded;
};
extern KeypadSkins keypad_skins;

// The selection, kept while the program runs.
struct KeypadSelection {
  int column;             // 0..2
  int row;                // 0..2
  int page;               // 0 letters, 1 numbers
  bool shift;             // RTRIGGER held
  uint32_t last_reading;  // previous mask without the directions and RTRIGGER
};
extern KeypadSelection keypad_selection;

// The game's use of the keypad.
struct KeypadGame {
  bool shown;
  bool key_pending;     // a ColecoVision key is held down by the keypad
  int32_t pending_key;  // its key code
  uint32_t step_time;   // microseconds of the last keypad step
  uint32_t held;        // buttons held at the last frame's reading
  uint32_t pressed;     // buttons pressed since the last step acted, taps included
};
extern KeypadGame keypad_game;

// Loads the current skin's twelve images, reading the skin list first if
// that has not happened; nothing when they are loaded. 0 on success; 1
// after printing why on standard output (no skin, or an image that cannot
// be loaded, in which case none stays loaded): the program then ends with
// status 1.
int load_keypad_skin();
// Frees the images and loads the current skin again (after the skin
// choice changed); result as load_keypad_skin.
int reload_keypad_skin();
// Frees the images (the skin list stays).
void free_keypad_skin();
// Frees the images and the skin list and forgets the skin choice, so the
// next load lists ./graphics/ again (tests).
void forget_keypad_skins();

// The surface the keypad is drawn on; the box sits at its bottom-right
// corner until set_keypad_offset moves it.
void set_keypad_target(SDL_Surface* surface);
// Box top-left at (width + dx - 150, height + dy - 150) of the target.
void set_keypad_offset(int dx, int dy);
// The board of the set in force (idle at the centre cell, the held board
// otherwise) and the selected cell's highlight, at the box.
void draw_keypad();

// One reading's button mask: 0 nothing, 1 SELECT, 2 START, or a character
// code of 3 or more. A face button, LTRIGGER, SELECT or START acts once,
// then again only after every such button was released.
int keypad_select(uint32_t mask);

// The in-game handler: shows the keypad on the call that finds it hidden
// (START, which counts as seen: the next START press hides it), then runs
// once per frame while it is shown. Each frame takes every pending button
// event, so a press released before the next frame still counts. A press
// acts at once; with none, the held buttons are looked at every 150 ms; a
// chosen digit is held 300 ms. 1 when a character was chosen, else 0.
int keypad_step();
bool is_keypad_shown();
// The same flag, under the name the input step and presentation use.
bool keypad_shown();
// set_keypad_offset(dx, dy), then draw_keypad.
void draw_keypad_overlay(int dx, int dy);

// Program-start selection and game state (tests; the skin is kept).
void reset_keypad_state();
