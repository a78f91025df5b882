// Cost of the sound: a frame's samples made by both chips (the frame end's
// audio generation, with the writes a music driver makes during a frame),
// and the audio callback copying them out of the ring.
//   machine_audio_bench                 Google Benchmark run
//   machine_audio_bench --frames N [--console-only]
//                                       N frames of both chips (or the
//                                       console's alone) and their callbacks,
//                                       and exit, for counting instructions
//                                       per sample:
//   valgrind --tool=callgrind --toggle-collect='*one_frame*'
//     machine_audio_bench --frames 600
// (one command line; divide by 600 x 735 samples), and
// --toggle-collect='audio_mix*' for the callback. one_frame is kept out of
// line because link-time optimisation inlines the frame end into it.
// Building with -DCMAKE_CXX_FLAGS="-DCV_SCALAR_SYNTH -fno-tree-vectorize"
// counts the portable synthesis loops as the handheld runs them (without
// the second flag the desktop's compiler turns them into SSE2 of its own).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine/audio.h"
#include "machine/ay_chip.h"
#include "machine/psg.h"
#include "machine/psg_play.h"

namespace {

// All seven channels and both noise generators sounding, as in a busy
// module game: console tones at 440, 880 and 1.8 kHz and white noise at
// rate 1; AY tones at 262, 523 and 1 kHz, noise on C, the envelope on B.
// With console_only the AY stays silent (a game without the module).
bool console_only = false;

void set_up_chips() {
  ay_reset();
  psg_reset(set_channel);
  psg_sync(1);
  const uint8_t sn[] = {0x8E, 0x0F, 0x90, 0xAF, 0x07, 0xB2, 0xC1, 0x04, 0xD4, 0xE5, 0xF6};
  for (uint8_t b : sn) psg_play_write(0, b);
  const uint8_t ay_regs[][2] = {{0, 0xAB}, {1, 0x01},  {2, 0xD6},  {3, 0x00}, {4, 0x70},
                                {5, 0x00}, {6, 0x08},  {7, 0x18},  {8, 15},   {9, 0x10},
                                {10, 12},  {11, 0x00}, {12, 0x04}, {13, 14}};
  if (console_only) return;
  for (const auto& r : ay_regs) {
    ay_select(0, r[0]);
    ay_write(0, r[1]);
  }
}

// A frame of a music driver: a volume and a pitch change on each chip at
// a few points of the frame, then the frame end.
[[gnu::noinline]] void one_frame(int n) {
  psg_play_write(1000, static_cast<uint8_t>(0x90 | (n & 3)));
  psg_play_write(1200, static_cast<uint8_t>(0x80 | (n & 0x0F)));
  psg_play_write(1200, 0x0F);
  if (!console_only) {
    ay_select(1400, 8);
    ay_write(1400, static_cast<uint8_t>(12 + (n & 3)));
    ay_select(1600, 0);
    ay_write(1600, static_cast<uint8_t>(0xA0 + (n & 0x0F)));
  }
  audio_frame_end();
}

void BM_FrameSamples(benchmark::State& state) {
  set_up_chips();
  int n = 0;
  for (auto _ : state) {
    one_frame(n++);
    audio_ring_clear();
  }
  state.SetItemsProcessed(state.iterations() * 735);
}
BENCHMARK(BM_FrameSamples);

void BM_Callback(benchmark::State& state) {
  set_up_chips();
  audio_set_ready(1);
  audio_set_enabled(1);
  audio_start();
  std::vector<uint8_t> stream(4 * kAudioFrames);
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    while (audio_ring_fill() < kRingTarget + kAudioFrames) one_frame(n++);
    state.ResumeTiming();
    audio_mix(nullptr, stream.data(), static_cast<int>(stream.size()));
    benchmark::DoNotOptimize(stream.data());
  }
  state.SetItemsProcessed(state.iterations() * kAudioFrames);
  audio_set_ready(0);
}
BENCHMARK(BM_Callback);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--frames") == 0) {
    console_only = argc == 4 && std::strcmp(argv[3], "--console-only") == 0;
    set_up_chips();
    audio_set_ready(1);
    audio_set_enabled(1);
    audio_start();
    std::vector<uint8_t> stream(4 * kAudioFrames);
    const int frames = std::atoi(argv[2]);
    unsigned check = 0;
    for (int i = 0; i < frames; ++i) {
      one_frame(i);
      while (audio_ring_fill() >= kRingTarget) {
        audio_mix(nullptr, stream.data(), static_cast<int>(stream.size()));
        check += stream[4 * (i % kAudioFrames)];
      }
    }
    return check == 0xFFFFFFFFu;  // keeps the output live
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
