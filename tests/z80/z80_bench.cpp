// Z80 core benchmark: the workload program (programs/workload.asm) run in a
// loop, 228 T-state slices, a mode 1 interrupt every 60 slices.
//
//   z80_bench                  Google Benchmark: emulated MHz, instructions/s
//   z80_bench --count N        emulated instructions in N slices
//   z80_bench --run N          N slices through z80_run, nothing else (for
//                              callgrind; see bench_callgrind.sh)
//   z80_bench --smoke          a short run that checks the stepped and the
//                              free-running loop agree
//
// Measured figures are in README.md beside this file.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "z80/workload.h"
#include "z80/z80.h"

namespace {

std::array<uint8_t, 65536> memory;
long slice_count = 0;
long slice_limit = 0;
constexpr int32_t kPeriod = 228;

bool setup() {
  static const std::vector<uint8_t> code = workload::load(Z80_PROGRAM_DIR "/workload.bin");
  if (code.empty()) {
    std::fprintf(stderr, "z80_bench: cannot read %s\n", Z80_PROGRAM_DIR "/workload.bin");
    return false;
  }
  memory.fill(0);
  std::memcpy(memory.data(), code.data(), code.size());
  memory[workload::kRepeat] = 1;
  z80 = Z80State{};
  z80_plain_reads = true;  // as with a plain cartridge
  z80.period = kPeriod;
  z80_reset();
  slice_count = 0;
  return true;
}

// Same slicing as z80_run, one instruction at a time, counted.
long count_instructions(long slices) {
  slice_limit = slices;
  long n = 0;
  for (;;) {
    do {
      z80_step();
      ++n;
    } while (z80.budget > 0);
    const uint16_t answer = z80_slice_end();
    z80.budget = z80.period;
    if (answer == 0xFFFE) return n;
    if (answer != 0xFFFF) z80_interrupt(answer);
  }
}

void run_slices(long slices) {
  slice_limit = slices;
  z80_run();
}

void BM_Workload(benchmark::State& state) {
  const long slices = 100000;  // about 2.9 million Z80 instructions
  if (!setup()) {
    state.SkipWithError("workload missing");
    return;
  }
  const long instructions = count_instructions(slices);
  for (auto _ : state) {
    state.PauseTiming();
    setup();
    state.ResumeTiming();
    run_slices(slices);
    benchmark::DoNotOptimize(z80.pc);
  }
  state.counters["emulated_MHz"] = benchmark::Counter(
      static_cast<double>(slices) * kPeriod / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["Z80_instr/s"] = benchmark::Counter(static_cast<double>(instructions),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Workload)->Unit(benchmark::kMillisecond);

int smoke() {
  if (!setup()) return 1;
  const long n = count_instructions(3000);
  uint8_t stepped[kZ80StateSize];
  z80_serialise(z80, stepped);
  const std::array<uint8_t, 65536> stepped_memory = memory;
  setup();
  run_slices(3000);
  uint8_t ran[kZ80StateSize];
  z80_serialise(z80, ran);
  const bool same = std::memcmp(stepped, ran, kZ80StateSize) == 0 && stepped_memory == memory;
  std::printf("z80_bench smoke: %ld instructions in 3000 slices, %s\n", n,
              same ? "stepped and free-running runs agree" : "RUNS DIFFER");
  return same ? 0 : 1;
}

}  // namespace

uint8_t z80_read(uint16_t address) { return memory[address]; }
uint8_t z80_read_plain(uint16_t address) { return memory[address]; }
void z80_write(uint16_t address, uint8_t value) { memory[address] = value; }
uint8_t z80_in(uint16_t) { return 0xFF; }
void z80_out(uint16_t, uint8_t) {}
uint16_t z80_slice_end() {
  ++slice_count;
  if (slice_limit && slice_count >= slice_limit) return 0xFFFE;
  return slice_count % 60 == 0 ? 0x38 : 0xFFFF;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--smoke") == 0) return smoke();
  if (argc == 3 && std::strcmp(argv[1], "--count") == 0) {
    if (!setup()) return 1;
    std::printf("%ld\n", count_instructions(std::atol(argv[2])));
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--run") == 0) {
    if (!setup()) return 1;
    run_slices(std::atol(argv[2]));
    return 0;
  }
  // Recorded with bench_callgrind.sh; see README.md.
  benchmark::AddCustomContext("host instructions per Z80 instruction (callgrind, x86-64)",
                              "20.3 Release with LTO");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
