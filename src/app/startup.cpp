// Start-up and shutdown of the program.
//
// A start-up failure (no display, a missing or short "coleco.rom", an
// unloadable "default.rom", an allocation or surface that cannot be made, a
// game named on the command line that does not load) ends the run in
// order: one line on standard error naming what is wrong,
// what was brought up is released, and the process exits with status 1.
// A keypad skin that cannot be loaded ends it the same way, its line on
// standard output.
#include "app/startup.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/menu_shot.h"
#include "app/start_file.h"
#include "audio/audio_device.h"
#include "controls/app_state.h"
#include "controls/buttons.h"
#include "controls/device.h"
#include "controls/front_end.h"
#include "controls/game_files.h"
#include "controls/host.h"
#include "controls/keypad.h"
#include "controls/settings.h"
#include "controls/time_travel.h"
#include "draw/draw.h"
#include "draw/font.h"
#include "draw/images.h"
#include "draw/screen.h"
#include "draw/window.h"
#include "machine/audio.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "menus/current_game.h"
#include "menus/main_menu.h"
#include "menus/screenshot.h"
#include "shell/crash_guard.h"
#include "shell/present.h"
#include "shell/splash.h"
#include "z80/z80.h"

namespace {

void report(const char* what, const char* problem) {
  std::fprintf(stderr, "cvemu: %s: %s\n", what, problem);
}

// Why a file could not be used: missing, unreadable or too short.
void report_file(const char* path, long minimum_size, const char* otherwise) {
  struct stat st;
  char problem[160];
  if (::stat(path, &st) != 0) {
    std::snprintf(problem, sizeof problem, "cannot be opened (%s)", std::strerror(errno));
  } else if (minimum_size > 0 && st.st_size < minimum_size) {
    std::snprintf(problem, sizeof problem, "is %ld bytes, shorter than the %ld needed",
                  static_cast<long>(st.st_size), minimum_size);
  } else {
    std::snprintf(problem, sizeof problem, "%s", otherwise);
  }
  report(path, problem);
}

SDL_Surface* make_screen_format_surface(int w, int h) {
  const SDL_PixelFormat* f = screen_surface->format;
  return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask,
                              0);
}

// The on-screen keypad draws on the screen with its skin from ./graphics/;
// without a loadable skin the run ends (the keypad says why on stdout).
bool setup_keypad_skin() {
  set_keypad_target(screen_surface);
  return load_keypad_skin() == 0;
}

}  // namespace

int init_display() {
  // The framebuffer console driver wants a mouse unless told there is none.
  setenv("SDL_NOMOUSE", "1", 0);
  // On a desktop, no parachute: SDL's own fatal-signal handler shuts the
  // library down from inside the signal and can hang there (joining the
  // audio thread), and a desktop needs nothing restored. On the handheld it
  // is what gives the console back after a crash, so it stays, behind the
  // crash guard's alarm.
#ifdef CV_HANDHELD
  constexpr Uint32 kParachute = 0;
#else
  constexpr Uint32 kParachute = SDL_INIT_NOPARACHUTE;
#endif
  // No timer subsystem: the program sets no library timers, and its thread
  // wakes every millisecond for them (about 1.5 % of a core doing nothing);
  // the clock and the delays work without it.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | kParachute) < 0) {
    report("cannot open the display", SDL_GetError());
    return 0;
  }
#ifdef CV_HANDHELD
  install_crash_guard();
#endif
  // Sound is optional: without an audio device the program runs silent
  // (open_audio reports it).
  start_audio_subsystem();
  SDL_JoystickEventState(SDL_ENABLE);
  SDL_JoystickOpen(0);
  select_font_6x10();
  if (open_screen() == nullptr) {
    report("cannot open the display (400x240, 16 bits)", SDL_GetError());
    return 0;
  }
  frame_surface = make_screen_format_surface(kFrameWidth, kFrameHeight);
  if (frame_surface == nullptr) {
    report("cannot create the 272x208 work surface", SDL_GetError());
    return 0;
  }
  set_window_title(nullptr);  // the game's name joins it once one is loaded
  SDL_ShowCursor(SDL_DISABLE);
  show_splash();
  if (!setup_keypad_skin()) return 0;
  for (SaveSlot& slot : app.slots) {
    slot.thumbnail = make_screen_format_surface(kThumbWidth, kThumbHeight);
    if (slot.thumbnail == nullptr) {
      report("cannot create a thumbnail surface", SDL_GetError());
      return 0;
    }
  }
  preview_thumbnail = make_screen_format_surface(kThumbWidth, kThumbHeight);
  if (preview_thumbnail == nullptr) {
    report("cannot create the preview surface", SDL_GetError());
    return 0;
  }
  open_audio(app.settings.snd_enable);
  host_delay(1000);
  audio_pause();
  return 1;
}

void install_hooks() {
  machine_hooks.frame_input = play_frame_input;
  machine_hooks.frame_present = present_frame;
  machine_hooks.set_game = set_current_game;
  machine_hooks.load_game_files = load_game_files;
  front_end.main_menu = [] {
    if (menu_shot_requested()) take_menu_shot_and_quit();
    run_main_menu();
  };
  front_end.quick_load = load_selected_slot;
  front_end.quick_save = save_selected_slot;
  front_end.request_screenshot = request_screenshot;
  front_end.take_screenshot = take_screenshot;
}

int start_machine(const char* start_file) {
  z80.period = line_period;
  z80.reserved42 = 0;
  z80.reserved43 = 0;
  if (!alloc_machine()) {
    report("machine memory", "cannot be allocated");
    return 0;
  }
  char path[kPathSize + 16];
  std::snprintf(path, sizeof path, "%s/coleco.rom", app.home_dir);
  if (!load_bios(path)) {
    report_file(path, kBiosSize, "cannot be read");
    return 0;
  }
  std::snprintf(path, sizeof path, "%s/default.rom", app.home_dir);
  if (!load_cartridge_file(path)) {
    report_file(path, 0, "is not a cartridge image (no signature, or shorter than 4096 bytes)");
    return 0;
  }
  make_screen_palette();
  reset_controls_defaults();
  set_current_game("");
  find_next_screenshot();
  load_startup_game_files();
  apply_clock(app.settings.cpu_clock);

  install_hooks();
  machine_reset();
  if (start_file != nullptr && !start_in_file(start_file)) return 0;
  blank_screen();
  z80_run();
  return 1;
}

int run_emulator(const char* start_file) {
  std::memset(&app, 0, sizeof app);
  std::snprintf(app.home_dir, sizeof app.home_dir, ".");
  host_use_sdl();
  // Closing the desktop window, or SIGINT/SIGTERM (which SDL turns into a
  // quit event), ends the run the same orderly way as the menu's Exit.
  host_set_quit_handler([] { quit_program(0); });
  if (!init_display()) {
    SDL_Quit();
    return 1;
  }
  if (!init_renderer()) {
    report("frame buffer", "cannot be allocated");
    close_audio();
    SDL_Quit();
    return 1;
  }
  int started = start_machine(start_file);
  free_machine();
  close_audio();
  if (!started) {
    SDL_Quit();
    return 1;
  }
  return 0;
}
