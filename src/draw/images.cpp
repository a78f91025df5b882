// Decorative pictures and the screens built from them.
#include "draw/images.h"

#include <SDL.h>
#include <SDL_image.h>

#include "draw/draw.h"
#include "draw/picture_check.h"
#include "draw/screen.h"
#include "draw/surface_access.h"

SDL_Surface* splash_image = nullptr;
SDL_Surface* menu_background_image = nullptr;
SDL_Surface* empty_slot_image = nullptr;
SDL_Surface* help_background_image = nullptr;

namespace {

bool menu_images_pending = true;

// The picture in the screen's pixel format, so that a redraw copies it
// rather than converting every pixel again; as loaded when it cannot be
// converted (no screen yet, or no memory).
SDL_Surface* in_screen_format(SDL_Surface* picture) {
  if (picture == nullptr || screen_surface == nullptr) return picture;
  SDL_Surface* converted = SDL_ConvertSurface(picture, screen_surface->format, SDL_SWSURFACE);
  if (converted == nullptr) return picture;
  SDL_FreeSurface(picture);
  return converted;
}

}  // namespace

SDL_Surface* load_picture(const char* path) {
  // A file that fails the check is treated as an unreadable one.
  if (!png_file_is_sane(path)) return nullptr;
  return IMG_Load(path);
}

void load_menu_images() {
  if (menu_background_image == nullptr)
    menu_background_image = in_screen_format(load_picture("./background.png"));
  if (empty_slot_image == nullptr) empty_slot_image = load_picture("./thumb.png");
}

void draw_menu_background() {
  if (menu_images_pending && menu_background_image != nullptr) {
    current_background = menu_background_image;
    blit_image(0, 0, menu_background_image);
    return;
  }
  if (menu_images_pending) {
    load_menu_images();
    menu_images_pending = false;
  }
  current_background = menu_background_image;
  if (menu_background_image != nullptr) {
    blit_image(0, 0, menu_background_image);
  } else {
    clear_screen(0);
  }
}

void draw_help_background() {
  if (help_background_image == nullptr) help_background_image = load_picture("./help.png");
  current_background = help_background_image;
  if (help_background_image != nullptr) blit_image(0, 0, help_background_image);
}

void restore_background_rect(int x, int y, int w, int h) {
  if (current_background == nullptr) {
    fill_rect(x, y, w, h, 0);
    return;
  }
  if (w < 0 || h < 0 || screen_surface == nullptr) return;
  SurfaceAccess screen(screen_surface);
  if (!screen.ok()) return;
  for (int py = y < 0 ? 0 : y; py <= y + h && py < screen_surface->h; ++py) {
    uint16_t* line = screen.row(py);
    for (int px = x < 0 ? 0 : x; px <= x + w && px < screen_surface->w; ++px)
      line[px] = background_pixel(px, py);
  }
}

void draw_splash() {
  for (int pass = 0; pass < 2; ++pass) {
    if (splash_image == nullptr) splash_image = load_picture("./splash.png");
    blit_image(0, 0, splash_image);
    draw_text_over(180, 224, kVersionText, screen_color(160, 160, 160));
    present_screen();
  }
}
