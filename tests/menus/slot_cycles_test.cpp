// Under load: 10 000 save and load cycles through the slot code, one at
// every frame end of the demo cartridge's run (where the menus save and
// load), leave every frame and the final machine state identical to the
// same run without them. CV_SLOT_CYCLES sets another number of cycles.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/state_file.h"
#include "menus/save_slots.h"
#include "menus/slots_fixture.h"

namespace {

constexpr int kDefaultCycles = 10000;

struct CycleRun {
  bool cycle = false;
  int frames = 0;
  int wanted = 0;
  int failures = 0;
  std::vector<uint64_t> hashes;
};
CycleRun cycle_run;

int cycle_input() {
  if (cycle_run.cycle) {
    const int slot = cycle_run.frames % kSlotCount;
    if (save_state(slot) != 0 || load_slot(slot) != 0) ++cycle_run.failures;
  }
  return 0;
}

void cycle_present() {
  cycle_run.hashes.push_back(frame_hash(frame_buffer));
  if (++cycle_run.frames >= cycle_run.wanted) machine_stop = true;
}

int cycles_wanted() {
  const char* env = std::getenv("CV_SLOT_CYCLES");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : kDefaultCycles;
}

class SlotCyclesTest : public SlotsTest {
 protected:
  // The slots go to a memory file system when there is one: this is about
  // the emulation, and ten thousand flushes to a disk would only add time.
  void SetUp() override {
    SlotsTest::SetUp();
    char tmpl[] = "/dev/shm/cv_cycles_XXXXXX";
    if (const char* d = mkdtemp(tmpl)) {
      shm_dir_ = d;
      ASSERT_EQ(mkdir((shm_dir_ + "/save").c_str(), 0700), 0);
      std::snprintf(app.home_dir, sizeof app.home_dir, "%s", shm_dir_.c_str());
    }
  }
  void TearDown() override {
    machine_hooks = MachineHooks{};
    if (!shm_dir_.empty()) {
      for (int slot = 0; slot < kSlotCount; ++slot)
        for (const char* ext : {"stz", "png"}) {
          char path[kPathSize];
          if (slot_file_path(path, sizeof path, slot, ext)) std::remove(path);
        }
      rmdir((shm_dir_ + "/save").c_str());
      rmdir(shm_dir_.c_str());
    }
    SlotsTest::TearDown();
  }

  // The demo cartridge from power-on for `frames` frames, with or without a
  // slot cycle at every frame end; returns the final state.
  std::vector<uint8_t> run(int frames, bool cycle) {
    std::memset(machine_memory, 0xFF, kMemorySize);
    EXPECT_EQ(load_bios((std::string(CV_DATA_DIR) + "/coleco.rom").c_str()), 1);
    EXPECT_EQ(load_cartridge_file((std::string(CV_DATA_DIR) + "/default.rom").c_str()), 1);
    std::memset(frame_buffer, 0, kFrameWidth * kFrameHeight);
    z80.period = line_period;
    machine_reset();
    machine_stop = false;
    cycle_run = CycleRun{};
    cycle_run.cycle = cycle;
    cycle_run.wanted = frames;
    cycle_run.hashes.reserve(frames);
    machine_hooks.frame_input = cycle_input;
    machine_hooks.frame_present = cycle_present;
    z80_run();
    std::vector<uint8_t> state(kStateSize);
    state_capture(state.data());
    return state;
  }

  std::string shm_dir_;
};

TEST_F(SlotCyclesTest, LeaveTheEmulationAsARunWithoutThem) {
  std::strcpy(app.game_name, "cycles");
  const int cycles = cycles_wanted();
  const std::vector<uint8_t> plain_state = run(cycles, false);
  const std::vector<uint64_t> plain_hashes = cycle_run.hashes;

  const auto start = std::chrono::steady_clock::now();
  const std::vector<uint8_t> cycled_state = run(cycles, true);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(cycle_run.failures, 0);
  ASSERT_EQ(cycle_run.hashes.size(), plain_hashes.size());
  for (size_t i = 0; i < plain_hashes.size(); ++i)
    ASSERT_EQ(cycle_run.hashes[i], plain_hashes[i]) << "frame " << i;
  EXPECT_TRUE(cycled_state == plain_state) << "the final machine state differs";

  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf(
      "%d save and load cycles in %.1f s (%.2f ms each, frames included) in %s, peak RSS %ld KB\n",
      cycles, seconds, 1000.0 * seconds / cycles, app.home_dir, u.ru_maxrss);
}

}  // namespace
