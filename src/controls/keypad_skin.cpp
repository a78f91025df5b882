// On-screen keypad skins: the list of skins under ./graphics/, loading a
// skin's twelve images and drawing the keypad with them.
#include <SDL.h>
#include <SDL_image.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "controls/app_state.h"
#include "controls/dir_list.h"
#include "controls/keypad.h"
#include "draw/images.h"

// Loads one keypad skin on demand and blits it at an offset from the target's bottom-right corner.
// The directory scan, the chosen index and the images live in keypad_skins between calls, so each
// step runs again only after its state is cleared. Drawing needs a target surface and a completely
// loaded skin.
KeypadSkins keypad_skins{{}, 0, false, -1, {}, false};

namespace {

constexpr const char* kSkinDir = "./graphics/";
constexpr const char* kPreferredSkin = "default/";

struct KeypadTarget {
  SDL_Surface* surface;
  int x, y;  // top-left of the box
};
KeypadTarget target{nullptr, 0, 0};

void list_skins() {
  KeypadSkins& k = keypad_skins;
  if (k.listed) return;
  // An empty result is remembered too, so directories added later are seen only after
  // forget_keypad_skins.
  k.count = list_subdirectories(dir_table, kSkinDir, kKeypadSkinMax, k.names);
  k.listed = true;
}

// A current index of -1 or past the list becomes "default/" (any case), or
// the first skin.
void pick_skin() {
  KeypadSkins& k = keypad_skins;
  if (k.current >= 0 && k.current < k.count) return;
  k.current = 0;
  for (int i = 0; i < k.count; ++i)
    if (strcasecmp(k.names[i], kPreferredSkin) == 0) k.current = i;
}

// Checked before it is decoded, like every picture: a damaged one can hang
// the decoder.
SDL_Surface* load_image(const char* path) { return load_picture(path); }

}  // namespace

int load_keypad_skin() {
  KeypadSkins& k = keypad_skins;
  if (k.loaded) return 0;
  list_skins();
  if (k.count == 0) {
    std::printf("no keyboard skin in %s directory !\n", kSkinDir);
    return 1;
  }
  pick_skin();
  for (int i = 0; i < kKeypadImageCount; ++i) {
    char path[kPathSize * 2];
    // The three parts are joined without a separator, so a skin name has to end in a slash, as
    // "default/" does.
    std::snprintf(path, sizeof path, "%s%s%s", kSkinDir, k.names[k.current], kKeypadImageNames[i]);
    k.images[i] = load_image(path);
    if (k.images[i] == nullptr) {
      // Releases the images read before the failing one: a skin is loaded whole or not at all.
      free_keypad_skin();
      std::printf("can't load image %s\n", path);
      return 1;
    }
  }
  k.loaded = true;
  return 0;
}

int reload_keypad_skin() {
  free_keypad_skin();
  return load_keypad_skin();
}

void free_keypad_skin() {
  KeypadSkins& k = keypad_skins;
  for (SDL_Surface*& image : k.images) {
    if (image != nullptr) SDL_FreeSurface(image);
    image = nullptr;
  }
  k.loaded = false;
}

void forget_keypad_skins() {
  free_keypad_skin();
  KeypadSkins& k = keypad_skins;
  for (int i = 0; i < k.count; ++i) std::free(k.names[i]);
  k = KeypadSkins{{}, 0, false, -1, {}, false};
}

void set_keypad_target(SDL_Surface* surface) {
  target.surface = surface;
  set_keypad_offset(0, 0);
}

void set_keypad_offset(int dx, int dy) {
  if (target.surface == nullptr) return;
  // Offsets replace earlier ones rather than adding up: 0, 0 puts the box flush in the corner,
  // negative values move it left and up.
  target.x = target.surface->w + dx - kKeypadBoxSize;
  target.y = target.surface->h + dy - kKeypadBoxSize;
}

void draw_keypad() {
  const KeypadSkins& k = keypad_skins;
  const KeypadSelection& s = keypad_selection;
  if (target.surface == nullptr || !k.loaded) return;
  // Page 1 with shift gives set 3. Within a set, image 0 is the board for the centre cell, 1 the
  // board for other cells, 2 the highlight sheet.
  int set = s.page * 2 + (s.shift ? 1 : 0);
  bool centre = s.column == 1 && s.row == 1;
  SDL_Surface* board = k.images[set * kKeypadImagesPerSet + (centre ? 0 : 1)];
  SDL_Surface* sheet = k.images[set * kKeypadImagesPerSet + 2];
  SDL_Rect at{static_cast<Sint16>(target.x), static_cast<Sint16>(target.y), 0, 0};
  SDL_BlitSurface(board, nullptr, target.surface, &at);
  SDL_Rect cell{static_cast<Sint16>(kKeypadHighlightSize * s.column),
                static_cast<Sint16>(kKeypadHighlightSize * s.row), kKeypadHighlightSize,
                kKeypadHighlightSize};
  // The sheet is cut in steps of kKeypadHighlightSize, but the cells lie kKeypadCellPitch apart on
  // the board.
  SDL_Rect cell_at{static_cast<Sint16>(target.x + kKeypadCellPitch * s.column),
                   static_cast<Sint16>(target.y + kKeypadCellPitch * s.row), 0, 0};
  SDL_BlitSurface(sheet, &cell, target.surface, &cell_at);
}
