// Save-state slots and thumbnails.
//
// A save writes the state and its thumbnail to temporary files in save/,
// flushed to storage, and renames them over the old ones only when both
// are complete: a failed save leaves the old slot as it was. A load reads
// and checks the whole state before the machine is touched, and a state
// from the browser makes its game current only once it has loaded.
#include "menus/save_slots.h"

#include <SDL.h>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "controls/app_state.h"
#include "controls/config_file.h"
#include "controls/game_files.h"
#include "draw/png_io.h"
#include "draw/screen.h"
#include "draw/surface_access.h"
#include "machine/replace_file.h"
#include "machine/state_file.h"
#include "menus/current_game.h"
#include "shell/present.h"

namespace {

// Keeps the save states of the current game and their pictures in step between the save directory
// and the records in app.slots. Saving, deleting and refreshing build their names with
// slot_file_path, and they update a slot's date and flags from what happened on disk. Separately,
// scan_save_thumbnails fills thumbnail_index from the same directory, and find_game_thumbnail
// searches that index, so a scan must come before a lookup. Paths that do not fit their buffers
// are refused before any file is touched.
constexpr int kTempPathSize = kPathSize + 8;

struct ThumbnailEntry {
  char game[kPathSize];
  char file[kPathSize];
};
std::vector<ThumbnailEntry> thumbnail_index;

// Guards every use of a caller's slot number as an index into app.slots.
bool valid_slot(int slot) { return slot >= 0 && slot < kSlotCount; }

// After a failed save: the slot's surface shows the old picture again.
void restore_thumbnail(SaveSlot& s, const char* png_path) {
  // make_thumbnail has already drawn over the surface, so the old picture has to come back from
  // its file. When that cannot be read, the flag is cleared so the slot does not pass off the
  // unsaved frame as its picture.
  if (s.thumbnail_loaded && !read_png_into(s.thumbnail, png_path)) s.thumbnail_loaded = 0;
}

// The dot is looked for after the last slash, so "my.dir/game" has no extension although its
// directory contains a dot.
bool has_extension(const char* path, const char* ext) {
  const char* slash = std::strrchr(path, '/');
  const char* base = slash != nullptr ? slash + 1 : path;
  const char* dot = std::strrchr(base, '.');
  return dot != nullptr && strcasecmp(dot, ext) == 0;
}

bool index_has(const char* game) {
  for (const ThumbnailEntry& e : thumbnail_index)
    if (strcasecmp(e.game, game) == 0) return true;
  return false;
}

}  // namespace

bool slot_file_path(char* out, size_t size, int slot, const char* ext) {
  const int n =
      std::snprintf(out, size, "%s/save/sav_%s_%d.%s", app.home_dir, app.game_name, slot, ext);
  // The kPathSize limit holds even for a larger buffer, so an accepted path also fits the
  // kPathSize arrays used elsewhere.
  return n >= 0 && static_cast<size_t>(n) < size && n < kPathSize;
}

void make_thumbnail(SDL_Surface* target) {
  convert_frame();
  SurfaceAccess src(frame_surface);
  SurfaceAccess dst(target);
  if (!src.ok() || !dst.ok()) return;
  // The smaller of the two sizes bounds the copy. With a 272x208 frame and a 136x104 target, the
  // last pixel read is column 270 of row 206; a larger target keeps its old pixels outside that
  // area.
  const int w = target->w < frame_surface->w / 2 ? target->w : frame_surface->w / 2;
  const int h = target->h < frame_surface->h / 2 ? target->h : frame_surface->h / 2;
  for (int r = 0; r < h; ++r) {
    const uint16_t* in = src.row(2 * r);
    uint16_t* out = dst.row(r);
    for (int c = 0; c < w; ++c) out[c] = in[2 * c];
  }
}

int write_thumbnail(SDL_Surface* target, const char* path) {
  make_thumbnail(target);
  return write_png_from(target, path);
}

int save_state(int slot) {
  if (!valid_slot(slot)) return 1;
  char state_path[kPathSize], png_path[kPathSize];
  char state_temp[kTempPathSize], png_temp[kTempPathSize];
  // All four names are built before anything is written, so a name that does not fit leaves the
  // disk and the slot's surface alone.
  if (!slot_file_path(state_path, sizeof state_path, slot, "stz") ||
      !slot_file_path(png_path, sizeof png_path, slot, "png") ||
      !temp_path_of(state_path, state_temp, sizeof state_temp) ||
      !temp_path_of(png_path, png_temp, sizeof png_temp))
    return 1;
  SaveSlot& s = app.slots[slot];
  if (write_live_state(state_temp, 1) != 0) {
    std::remove(state_temp);
    return 1;
  }
  make_thumbnail(s.thumbnail);
  if (!write_png_file(s.thumbnail, png_temp)) {
    std::remove(state_temp);
    std::remove(png_temp);
    restore_thumbnail(s, png_path);
    return 1;
  }
  // The state is renamed before the picture: if this fails, the old state still has its old
  // picture beside it and only the surface needs restoring.
  if (!commit_replacement(state_temp, state_path)) {
    std::remove(png_temp);
    restore_thumbnail(s, png_path);
    return 1;
  }
  // The state is in place; an old picture left beside it would show the
  // previous state, so it goes when the new one cannot take its place.
  if (!commit_replacement(png_temp, png_path)) std::remove(png_path);
  struct stat st;
  // The save has already succeeded here, so a failed stat still returns 0 and leaves the slot's
  // date and flags as they were.
  if (::stat(state_path, &st) != 0) return 0;
  s.date = static_cast<uint32_t>(st.st_mtime);
  s.exists = 1;
  // The surface holds the new frame from make_thumbnail, so it counts as loaded even if its file
  // could not be put in place.
  s.thumbnail_loaded = 1;
  return 0;
}

int load_slot(int slot) {
  if (!valid_slot(slot)) return 1;
  char path[kPathSize];
  if (!slot_file_path(path, sizeof path, slot, "stz")) return 1;
  return load_state_file(path, 1);
}

int load_state(const char* path) {
  if (path == nullptr || std::strlen(path) >= static_cast<size_t>(kPathSize)) return 1;
  // The extension picks the format, ignoring case: 1 for ".stz", 0 for a plain file. A failed load
  // returns before the current game changes.
  if (load_state_file(path, has_extension(path, ".stz") ? 1 : 0) != 0) return 1;
  // The game has to be made current first, because load_game_files takes no name and works for the
  // current game.
  set_current_game(path);
  load_game_files();
  return 0;
}

int delete_slot(int slot) {
  if (!valid_slot(slot)) return 1;
  char state_path[kPathSize], png_path[kPathSize];
  if (!slot_file_path(state_path, sizeof state_path, slot, "stz") ||
      !slot_file_path(png_path, sizeof png_path, slot, "png"))
    return 1;
  // A state that cannot be removed ends the call here, with the picture and the slot's record
  // unchanged.
  if (std::remove(state_path) != 0) return 1;
  SaveSlot& s = app.slots[slot];
  s.date = 0;
  s.exists = 0;
  s.thumbnail_loaded = 0;
  // Slot 0's picture stays on the card.
  if (slot != 0 && file_exists(png_path)) std::remove(png_path);
  return 0;
}

void refresh_slots() {
  for (int n = 0; n < kSlotCount; ++n) {
    SaveSlot& s = app.slots[n];
    // Cleared before any check, so each early continue below leaves the slot marked empty. A
    // picture without a state is therefore not loaded.
    s.exists = 0;
    s.date = 0;
    s.thumbnail_loaded = 0;
    char state_path[kPathSize], png_path[kPathSize];
    if (!slot_file_path(state_path, sizeof state_path, n, "stz") ||
        !slot_file_path(png_path, sizeof png_path, n, "png"))
      continue;
    struct stat st;
    if (::stat(state_path, &st) != 0) continue;
    s.date = static_cast<uint32_t>(st.st_mtime);
    s.exists = 1;
    if (file_exists(png_path) && read_png_into(s.thumbnail, png_path)) s.thumbnail_loaded = 1;
  }
}

void scan_save_thumbnails() {
  // Emptied first: when the directory cannot be opened, the index is empty rather than out of
  // date.
  thumbnail_index.clear();
  char dir_path[kPathSize];
  const int n = std::snprintf(dir_path, sizeof dir_path, "%s/save", app.home_dir);
  if (n < 0 || n >= kPathSize) return;
  DIR* dir = opendir(dir_path);
  if (dir == nullptr) return;
  while (const dirent* e = readdir(dir)) {
    const char* name = e->d_name;
    if (e->d_type == DT_DIR || name[0] == '.') continue;
    if (!has_extension(name, ".png") || strncasecmp(name, "sav_", 4) != 0) continue;
    const char* game = name + 4;
    // The last underscore separates the slot number, since a game name may contain underscores
    // itself: "sav_my_game_2.png" gives "my_game".
    const char* underscore = std::strrchr(game, '_');
    if (underscore == nullptr) continue;
    const size_t length = static_cast<size_t>(underscore - game);
    ThumbnailEntry entry;
    // Both tests leave room for the terminating zero; an entry with a longer name is skipped, not
    // cut.
    if (length >= sizeof entry.game || std::strlen(name) >= sizeof entry.file) continue;
    std::memcpy(entry.game, game, length);
    entry.game[length] = '\0';
    // Each game keeps the first picture found in directory order.
    if (index_has(entry.game)) continue;
    std::strcpy(entry.file, name);
    thumbnail_index.push_back(entry);
  }
  closedir(dir);
}

int find_game_thumbnail(const char* path) {
  if (path == nullptr) return 0;
  const char* slash = std::strrchr(path, '/');
  const char* base = slash != nullptr ? slash + 1 : path;
  // Only the last extension is dropped, so "roms/my.game.col" is looked up as "my.game". A name
  // such as ".col" leaves nothing and finds no picture.
  const char* dot = std::strrchr(base, '.');
  const size_t length = dot != nullptr ? static_cast<size_t>(dot - base) : std::strlen(base);
  char name[kPathSize];
  if (length == 0 || length >= sizeof name) return 0;
  std::memcpy(name, base, length);
  name[length] = '\0';
  for (const ThumbnailEntry& e : thumbnail_index) {
    if (strcasecmp(e.game, name) != 0) continue;
    char file[kPathSize];
    const int n = std::snprintf(file, sizeof file, "%s/save/%s", app.home_dir, e.file);
    if (n < 0 || n >= kPathSize) continue;
    // The file may have gone since the scan, so it is checked again. The index holds one entry per
    // game, so a failure here ends in 0.
    if (file_exists(file) && read_png_into(preview_thumbnail, file)) return 1;
  }
  return 0;
}
