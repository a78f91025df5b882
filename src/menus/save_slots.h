// Save-state slots of the current game ("%s/save/sav_%s_%d.stz" with a
// 136x104 PNG thumbnail beside each), states chosen in the file browser,
// and the browser's index of thumbnails by game.
#pragma once

#include <cstddef>

struct SDL_Surface;

// Saves the machine into slot 0..4 with a thumbnail of the current frame;
// 0 on success. The slot's old files stay until both new ones are complete.
int save_state(int slot);
// Loads slot 0..4; 0 on success, 1 refused (the game keeps running).
int load_slot(int slot);
// Loads a state file chosen in the browser (".stz" compressed, any other
// extension plain); on success its game becomes current and that game's
// files are loaded. 0 on success.
int load_state(const char* path);
// Removes slot 0..4's state file (and, for slots 1-4, its thumbnail);
// 0 on success, 1 when there was nothing to remove.
int delete_slot(int slot);

// Rereads which slots of the current game exist, their dates and pictures.
void refresh_slots();
// "%s/save/sav_%s_%d.<ext>" for the current game into out (size bytes);
// false when it does not fit.
bool slot_file_path(char* out, size_t size, int slot, const char* ext);

// The current frame reduced to every second pixel of every second row
// into target (136x104).
void make_thumbnail(SDL_Surface* target);
// make_thumbnail, then target written as the PNG at path; 1 on success.
int write_thumbnail(SDL_Surface* target, const char* path);

// Rebuilds the index of thumbnails by game from the save directory.
void scan_save_thumbnails();
// Loads the indexed thumbnail of the game named like path's file into
// preview_thumbnail: 1 when one was loaded, else 0.
int find_game_thumbnail(const char* path);
