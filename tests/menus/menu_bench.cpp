// Benchmark: one redraw of the main menu and of the settings menu into the
// 400x240 screen surface (the bundled background and help pictures, without
// presenting), the work a menu repeats on every pass while a button is held.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "controls/app_state.h"
#include "controls/settings.h"
#include "draw/draw.h"
#include "draw/font.h"
#include "draw/images.h"
#include "draw/screen.h"
#include "menus/main_menu.h"
#include "menus/settings_menu.h"

namespace {

bool set_up() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  screen_surface = SDL_SetVideoMode(kScreenWidth, kScreenHeight, 16, SDL_SWSURFACE);
  if (screen_surface == nullptr) return false;
  select_font_6x10();
  std::snprintf(app.game_name, sizeof app.game_name, "default");
  reset_settings();
  // The pictures from the bundled data directory, loaded once.
  if (chdir(CV_DATA_DIR) != 0) return false;
  draw_menu_background();
  draw_help_background();
  return menu_background_image != nullptr && help_background_image != nullptr;
}

void BM_DrawMainMenu(benchmark::State& state) {
  for (auto _ : state) {
    draw_main_menu();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawMainMenu);

// The background picture alone, of which every redraw starts.
void BM_MenuBackground(benchmark::State& state) {
  for (auto _ : state) {
    draw_menu_background();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MenuBackground);

void BM_DrawSettingsMenu(benchmark::State& state) {
  for (auto _ : state) {
    draw_settings_menu();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawSettingsMenu);

}  // namespace

int main(int argc, char** argv) {
  if (!set_up()) {
    std::fprintf(stderr, "menu_bench: no screen or no bundled pictures in %s\n", CV_DATA_DIR);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  SDL_Quit();
  return 0;
}
