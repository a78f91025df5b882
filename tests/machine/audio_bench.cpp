// Cost of the mixer: one 1024-frame device callback, and long streams where
// the per-callback set-up vanishes (the cost per sample frame).
//   machine_audio_bench                 Google Benchmark run
//   machine_audio_bench --calls N       N callbacks of 1024 frames and exit,
//                                       for counting instructions:
//   valgrind --tool=callgrind --toggle-collect='audio_mix*' machine_audio_bench --calls 1000
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine/audio.h"
#include "machine/psg.h"

namespace {

// All four channels sounding, as in a busy game.
void set_up_channels() {
  psg_reset(set_channel);
  psg_sync(1);
  audio_set_ready(1);
  audio_set_enabled(1);
  set_channel(0, 514, 240);
  set_channel(1, 1031, 176);
  set_channel(2, 3000, 96);
  set_channel(3, 10000, 128);
}

void BM_Mix(benchmark::State& state) {
  set_up_channels();
  const int frames = static_cast<int>(state.range(0));
  std::vector<uint8_t> stream(4 * frames);
  for (auto _ : state) {
    audio_mix(nullptr, stream.data(), static_cast<int>(stream.size()));
    benchmark::DoNotOptimize(stream.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_Mix)->Arg(kAudioFrames)->Arg(65536);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--calls") == 0) {
    set_up_channels();
    std::vector<uint8_t> stream(4 * kAudioFrames);
    const int calls = std::atoi(argv[2]);
    unsigned check = 0;
    for (int i = 0; i < calls; ++i) {
      audio_mix(nullptr, stream.data(), static_cast<int>(stream.size()));
      check += stream[4 * (i % kAudioFrames)];
    }
    return check == 0xFFFFFFFFu;  // keeps the output live
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
