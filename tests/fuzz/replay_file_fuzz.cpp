// Fuzz target: the replay reader. The bytes are read as a ".cvr" file;
// one the reader accepts is played (at most two blocks of frames), which
// must work for every replay the checks let through.
#include "fuzz/fuzz_file.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/replay.h"
#include "machine/scanline.h"
#include "z80/z80.h"

namespace {

ReplayPlayer player;
uint32_t frames_left = 0;

int play_input() {
  replay_play_input(player);
  return 0;
}

void play_drawn() {
  if (!replay_play_drawn(player, frame_buffer) || --frames_left == 0) machine_stop = true;
}

bool set_up() {
  if (!alloc_machine() || !init_renderer()) return false;
  set_video_timing(1);
  z80.period = line_period;
  machine_reset();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = set_up();
  if (!ready) __builtin_trap();
  const std::string path = fuzz_file("play.cvr", data, size);
  Replay replay;
  char why[200];
  if (replay_read(path.c_str(), replay, why, sizeof why) != 0) return 0;
  machine_hooks.frame_input = nullptr;
  machine_hooks.frame_present = nullptr;
  replay_play_start(player, replay);
  const uint16_t answer = frame_end_rest();
  machine_hooks.frame_input = play_input;
  machine_hooks.frame_present = play_drawn;
  frames_left = 2 * kReplayHashEvery;
  machine_stop = false;
  z80.budget = z80.period;
  if (answer != kZ80NoInterrupt) z80_interrupt(answer);
  z80_run();
  machine_hooks = MachineHooks{};
  replay_free(replay);
  return 0;
}
