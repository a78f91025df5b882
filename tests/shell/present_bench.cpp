// Benchmark: present_frame per frame in normal and fit mode (no pacing, no
// frame-rate text), on the display library's dummy driver.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>

#include "controls/app_state.h"
#include "controls/host.h"
#include "draw/screen.h"
#include "machine/render.h"
#include "shell/present.h"

namespace {

// Times repeated present_frame calls with render_mode 0 and 1. Both benchmarks go through run(),
// which calls set_up() before the timed loop; the surfaces, palette and picture are made once and
// shared.
bool set_up() {
  static bool ready = false;
  if (ready) return true;
  // Must precede SDL_Init, which reads the variable; the 0 keeps a driver already chosen in the
  // environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  screen_surface = SDL_SetVideoMode(kScreenWidth, kScreenHeight, 16, SDL_SWSURFACE);
  if (screen_surface == nullptr) return false;
  const SDL_PixelFormat* f = screen_surface->format;
  frame_surface = SDL_CreateRGBSurface(SDL_SWSURFACE, kFrameWidth, kFrameHeight, f->BitsPerPixel,
                                       f->Rmask, f->Gmask, f->Bmask, 0);
  if (frame_surface == nullptr || !init_renderer()) return false;
  std::memset(&app, 0, sizeof app);
  host_use_virtual();
  make_screen_palette();
  for (int i = 0; i < kFrameWidth * kFrameHeight; ++i)
    frame_buffer[i] = static_cast<uint8_t>(i * 13 + i / 7);
  // Set only after every step has worked, so a failed set-up is tried again by the next benchmark.
  ready = true;
  return true;
}

void run(benchmark::State& state, int render_mode) {
  if (!set_up()) {
    state.SkipWithError("no display");
    return;
  }
  app.settings.render_mode = render_mode;
  for (auto _ : state) {
    present_frame();
    // Keeps the compiler from dropping pixel writes that nothing reads.
    benchmark::ClobberMemory();
  }
}

void BM_PresentNormal(benchmark::State& state) { run(state, 0); }
void BM_PresentFit(benchmark::State& state) { run(state, 1); }

BENCHMARK(BM_PresentNormal);
BENCHMARK(BM_PresentFit);

}  // namespace

BENCHMARK_MAIN();
