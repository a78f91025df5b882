// Benchmark: saving a slot (state and thumbnail, each flushed to storage
// and renamed into place) and loading one (state and thumbnail), on the
// demo cartridge after 120 frames, in a temporary data directory.
// Goal: under 20 ms each.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/app_state.h"
#include "draw/png_io.h"
#include "draw/screen.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "menus/current_game.h"
#include "menus/save_slots.h"
#include "shell/present.h"
#include "z80/z80.h"

namespace {

// Times saving and loading slot 1 with the machine in mid-game rather than blank. Whichever
// benchmark runs first has set_up() build the data directory, the surfaces and the machine and run
// the cartridge; later calls return at once. main() removes the directory only after the
// benchmarks are done, since they keep their files in it.
constexpr int kBootFrames = 120;
int frames_left = 0;

// The library may call a benchmark function several times while it settles on an iteration count,
// so the boot is kept behind a static flag. The flag is set last: a set-up that stopped half-way
// does not count as ready.
bool set_up() {
  static bool ready = false;
  if (ready) return true;
  std::memset(&app, 0, sizeof app);
  char tmpl[] = "/tmp/cv_save_bench_XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return false;
  std::snprintf(app.home_dir, sizeof app.home_dir, "%s", tmpl);
  // The 8 extra bytes take "/save" and its terminator on top of a full-length path.
  char save_dir[kPathSize + 8];
  std::snprintf(save_dir, sizeof save_dir, "%s/save", tmpl);
  if (mkdir(save_dir, 0700) != 0) return false;
  frame_surface =
      SDL_CreateRGBSurface(SDL_SWSURFACE, kFrameWidth, kFrameHeight, 16, 0xF800, 0x07E0, 0x001F, 0);
  for (SaveSlot& s : app.slots)
    s.thumbnail = SDL_CreateRGBSurface(SDL_SWSURFACE, kThumbWidth, kThumbHeight, 16, 0xF800, 0x07E0,
                                       0x001F, 0);
  if (frame_surface == nullptr || !alloc_machine() || !init_renderer()) return false;
  // Sixteen different colours; the largest, 15 * 0x1083 = 0xF7AD, still fits 16 bits.
  for (int i = 0; i < 16; ++i) screen_palette[i] = static_cast<uint16_t>(0x1083 * i);
  if (!load_bios(CV_DATA_DIR "/coleco.rom") || !load_cartridge_file(CV_DATA_DIR "/default.rom"))
    return false;
  set_current_game("default.rom");
  set_video_timing(1);
  z80.period = line_period;
  machine_reset();
  // The countdown has to be set before z80_run(): the hook lowers it once per frame and raises
  // machine_stop on the 120th, which ends the run.
  frames_left = kBootFrames;
  machine_hooks.frame_present = [] {
    if (--frames_left == 0) machine_stop = true;
  };
  z80_run();
  machine_hooks = MachineHooks{};
  ready = true;
  return true;
}

void BM_SaveSlot(benchmark::State& state) {
  if (!set_up()) {
    state.SkipWithError("set-up failed");
    return;
  }
  // From the second pass on, the save replaces an existing slot, so the cost of renaming over old
  // files is included.
  for (auto _ : state) {
    if (save_state(1) != 0) state.SkipWithError("save failed");
  }
}

void BM_LoadSlot(benchmark::State& state) {
  // Saves its own slot first, so that it also works when BM_SaveSlot was filtered out.
  if (!set_up() || save_state(1) != 0) {
    state.SkipWithError("set-up failed");
    return;
  }
  char png[kPathSize];
  slot_file_path(png, sizeof png, 1, "png");
  for (auto _ : state) {
    if (load_slot(1) != 0 || !read_png_into(app.slots[1].thumbnail, png))
      state.SkipWithError("load failed");
  }
}

BENCHMARK(BM_SaveSlot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSlot)->Unit(benchmark::kMillisecond);

// The temporary data directory and its files.
void remove_data_dir() {
  // Without a directory name the paths below would start at the root of the file system.
  if (app.home_dir[0] == '\0') return;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    for (const char* ext : {"stz", "png"}) {
      char path[kPathSize];
      if (slot_file_path(path, sizeof path, slot, ext)) std::remove(path);
    }
  }
  char save_dir[kPathSize + 8];
  std::snprintf(save_dir, sizeof save_dir, "%s/save", app.home_dir);
  // remove() takes a directory only when it is empty, hence the order: slot files, save directory,
  // data directory.
  std::remove(save_dir);
  std::remove(app.home_dir);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  remove_data_dir();
  return 0;
}
