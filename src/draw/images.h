// The decorative pictures read from the data directory and the screens made
// of them: menu and help backgrounds, the splash, blanking.
#pragma once

struct SDL_Surface;

// Loaded on first use and kept; null while missing or unreadable.
extern SDL_Surface* splash_image;           // "./splash.png"
extern SDL_Surface* menu_background_image;  // "./background.png"
extern SDL_Surface* empty_slot_image;       // "./thumb.png", 136x104
extern SDL_Surface* help_background_image;  // "./help.png"

// Every picture goes through this: the file's PNG structure and size are
// checked (png_file_is_sane) before SDL_image decodes it. Null when the
// file is missing, unreadable, damaged or larger than 2048 x 2048.
SDL_Surface* load_picture(const char* path);

// Loads background.png and thumb.png (each may fail and stay null).
void load_menu_images();
// The main menu's background: loaded at the first call (never retried),
// made current and shown; black when missing.
void draw_menu_background();
// The help screens' background: loaded while missing, made current and
// shown; the screen keeps its content when the file is missing.
void draw_help_background();
// Repaints the (w + 1) x (h + 1) pixels from (x, y) with current_background
// (black without one).
void restore_background_rect(int x, int y, int w, int h);
// Start-up picture with the version text, presented (the start-up's
// show_splash also drains pending input).
void draw_splash();

// Version shown on the splash.
constexpr const char* kVersionText = "1.1.0";
