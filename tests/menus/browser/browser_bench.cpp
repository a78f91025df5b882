// Benchmark: listing and sorting a folder of 2048 entries for the file
// browser ("..", 100 directories and 1947 cartridge images with mixed-case
// names), from a scratch directory in /tmp.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/dir_list.h"
#include "menus/browser/browser_list.h"
#include "menus/browser/browser_state.h"
#include "menus/browser/file_kinds.h"

namespace {

constexpr int kDirs = 100;
constexpr int kFiles = kDirTableSize - 1 - kDirs;

std::string scratch;

// Names like "Kqzem Vobar 0412.rom": random words so the sort sees no order.
std::string random_name(unsigned& seed, int n, const char* ext) {
  std::string s;
  for (int w = 0; w < 2; ++w) {
    seed = seed * 1103515245u + 12345u;
    int len = 3 + static_cast<int>((seed >> 16) % 8);
    for (int i = 0; i < len; ++i) {
      seed = seed * 1103515245u + 12345u;
      char c = static_cast<char>('a' + (seed >> 16) % 26);
      s += (i == 0 || (seed >> 24) % 5 == 0) ? static_cast<char>(c - 'a' + 'A') : c;
    }
    s += ' ';
  }
  return s + std::to_string(n) + ext;
}

bool set_up() {
  if (!scratch.empty()) return true;
  char tmpl[] = "/tmp/cv_browser_bench_XXXXXX";
  if (mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0) return false;
  scratch = tmpl;
  if (::mkdir("roms", 0755) != 0) return false;
  unsigned seed = 7;
  for (int i = 0; i < kDirs; ++i) {
    if (::mkdir(("roms/" + random_name(seed, i, "")).c_str(), 0755) != 0) return false;
  }
  for (int i = 0; i < kFiles; ++i) {
    std::FILE* f = std::fopen(("roms/" + random_name(seed, i, ".rom")).c_str(), "wb");
    if (f == nullptr) return false;
    std::fclose(f);
  }
  std::atexit([] { std::system(("rm -rf '" + scratch + "'").c_str()); });
  return true;
}

// What every directory change costs: read, shuffle, sort.
void BM_ScanBrowserDirectory(benchmark::State& state) {
  if (!set_up()) {
    state.SkipWithError("cannot make the scratch directory");
    return;
  }
  BrowserMemory memory = kFreshBrowserMemory;
  memory.browser_kind = kKindCartridge;
  for (auto _ : state) {
    scan_browser_directory(dir_table, memory.browser_kind, "./roms/");
    benchmark::DoNotOptimize(dir_table.list[1]);
  }
  if (dir_table.count != kDirTableSize) state.SkipWithError("not 2048 entries");
}
BENCHMARK(BM_ScanBrowserDirectory)->Unit(benchmark::kMillisecond);

// An opening: the whole table cleared, then the scan.
void BM_OpenBrowser(benchmark::State& state) {
  if (!set_up()) {
    state.SkipWithError("cannot make the scratch directory");
    return;
  }
  BrowserMemory memory = kFreshBrowserMemory;
  memory.browser_kind = kKindCartridge;
  BrowserView view{};
  for (auto _ : state) {
    browser_open(view, memory, dir_table, "./roms/");
    benchmark::DoNotOptimize(dir_table.list[1]);
  }
}
BENCHMARK(BM_OpenBrowser)->Unit(benchmark::kMillisecond);

// The sort alone over the shuffled list.
void BM_SortEntries(benchmark::State& state) {
  if (!set_up()) {
    state.SkipWithError("cannot make the scratch directory");
    return;
  }
  BrowserMemory memory = kFreshBrowserMemory;
  memory.browser_kind = kKindCartridge;
  scan_browser_directory(dir_table, memory.browser_kind, "./roms/");
  for (auto _ : state) {
    state.PauseTiming();
    shuffle_entries(dir_table.list + 1, dir_table.count - 1);
    state.ResumeTiming();
    sort_entries(dir_table.list, 1, dir_table.count - 1);
  }
}
BENCHMARK(BM_SortEntries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
