// Cost of the sound: a frame's samples made by both chips (the frame end's
// audio generation, with the writes a music driver makes during a frame),
// and the audio callback copying them out of the ring.
//   machine_audio_bench                 Google Benchmark run
//   machine_audio_bench --frames N [--console-only | --silent]
//                                       N frames of both chips (or the
//                                       console's alone, or neither sounding)
//                                       and their callbacks,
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
//   machine_audio_bench --hash N [--console-only]
//                                       prints a hash of the samples of N
//                                       frames of random writes to both chips
//                                       (or the console's alone) at random
//                                       times and drift steering, so a change
//                                       to the synthesis loops can be shown
//                                       to keep every sample (compare the
//                                       SSE2 and the portable build too).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine/audio.h"
#include "machine/audio_synth.h"
#include "machine/ay_chip.h"
#include "machine/psg.h"
#include "machine/psg_play.h"

namespace {

// All seven channels and both noise generators sounding, as in a busy
// module game: console tones at 440, 880 and 1.8 kHz and white noise at
// rate 1; AY tones at 262, 523 and 1 kHz, noise on C, the envelope on B.
// With console_only the AY stays silent (a game without the module).
bool console_only = false;
// With silent neither chip is written to after the reset (a game's quiet
// stretch): what idle chips cost.
bool silent = false;

void set_up_chips() {
  ay_reset();
  psg_reset(set_channel);
  psg_sync(1);
  if (silent) return;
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
  if (silent) {
    audio_frame_end();
    return;
  }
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

// Random register traffic: every kind of write to both chips (periods
// from the shortest, all noise modes, every envelope shape) at random
// T-states, each frame at a random steering ratio.
uint32_t hash_run(int frames) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  set_up_chips();
  uint32_t hash = 2166136261u;
  for (int f = 0; f < frames; ++f) {
    int32_t t = 0;
    if (next(8) == 0) {
      // Both chips quiet for a while: frames without steps, the first
      // with the previous one's steps carried in.
      for (uint8_t b : {0x9F, 0xBF, 0xDF, 0xFF}) psg_play_write(0, b);
      for (uint8_t r = 8; r <= 10; ++r) {
        ay_select(0, r);
        ay_write(0, 0);
      }
      for (int quiet = static_cast<int>(next(4)); quiet > 0; --quiet) {
        audio_frame_end();
        audio_ring_clear();
        const int16_t* out;
        const int n = audio_frame_samples(&out);
        for (int i = 0; i < n; ++i) hash = (hash ^ static_cast<uint16_t>(out[i])) * 16777619u;
      }
    }
    const int writes = static_cast<int>(next(12));
    for (int w = 0; w < writes; ++w) {
      t += static_cast<int32_t>(next(static_cast<uint32_t>(synth.frame_period - t) / 4 + 1));
      psg_play_write(t, static_cast<uint8_t>(next(256)));
      if (!console_only) {
        const uint8_t r = static_cast<uint8_t>(next(16));
        ay_select(t, r);
        // Mostly audible levels and short periods, so the steps are dense.
        uint8_t v = static_cast<uint8_t>(next(256));
        if (r == 13 && next(4) != 0) continue;  // shape writes restart the envelope
        if ((r == 1 || r == 3 || r == 5 || r == 12) && next(2)) v &= 0x01;
        ay_write(t, v);
      }
    }
    audio_frame_end();
    audio_ring_clear();
    synth_set_timing(synth.frame_period, kNtscSamplesPerFrame,
                     static_cast<int32_t>(next(10001)) - 5000);
    const int16_t* out;
    const int n = audio_frame_samples(&out);
    for (int i = 0; i < n; ++i) {
      hash = (hash ^ static_cast<uint16_t>(out[i])) * 16777619u;
    }
    hash = (hash ^ static_cast<uint32_t>(n)) * 16777619u;
  }
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--frames") == 0) {
    console_only = argc == 4 && std::strcmp(argv[3], "--console-only") == 0;
    silent = argc == 4 && std::strcmp(argv[3], "--silent") == 0;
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
  if (argc >= 3 && std::strcmp(argv[1], "--hash") == 0) {
    console_only = argc == 4 && std::strcmp(argv[3], "--console-only") == 0;
    std::printf("%08x\n", hash_run(std::atoi(argv[2])));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
