// Fuzz target: the save-state loader, with a bank-switched cartridge of
// four pages loaded so that page sections can pass their check. The bytes
// are read as a ".stz" and an ".sta" file; laid over the header of a valid
// stream; and laid after a valid stream as its sections. Whatever the
// checks let through is restored and run for one frame, which must work.
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_file.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "machine/state_file.h"
#include "z80/z80.h"

namespace {

constexpr int kPages = 4;
uint8_t file[kStateFileMax + 1];
uint8_t base[kStateSize];

void stop_after_frame() { machine_stop = true; }

// A state without a page section puts a plain cartridge back; every input
// starts with the pages loaded.
void load_pages() {
  if (cart_banks.pages != 0) return;
  uint8_t* rom = static_cast<uint8_t*>(std::malloc(kPages * kPageSize));
  if (!rom) __builtin_trap();
  for (int i = 0; i < kPages * kPageSize; ++i) rom[i] = static_cast<uint8_t>(i >> 14);
  set_banked_cartridge(rom, kPages);
}

bool set_up() {
  if (!alloc_machine() || !init_renderer()) return false;
  load_pages();
  set_video_timing(1);
  z80.period = line_period;
  machine_reset();
  state_capture(base);
  machine_hooks.frame_present = stop_after_frame;
  return true;
}

void run_one_frame() {
  machine_stop = false;
  z80_run();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = set_up();
  if (!ready) __builtin_trap();
  load_pages();
  size_t got = 0;
  std::string packed = fuzz_file("state.stz", data, size);
  if (read_state_bytes(packed.c_str(), 1, file, sizeof file, &got) == StateError::kNone)
    state_check(file, got);
  std::string plain = fuzz_file("state.sta", data, size);
  if (load_state_file(plain.c_str(), 0) == 0) run_one_frame();

  std::memcpy(file, base, kStateSize);
  std::memcpy(file, data, size < kStateHeaderSize ? size : kStateHeaderSize);
  if (state_is_valid(file)) {
    state_apply(file, kStateSize);
    run_one_frame();
  }

  load_pages();
  const size_t trailer = size < kStateSectionsMax ? size : kStateSectionsMax;
  std::memcpy(file, base, kStateSize);
  std::memcpy(file + kStateSize, data, trailer);
  if (state_check(file, kStateSize + trailer) == StateError::kNone) {
    state_apply(file, kStateSize + trailer);
    if (cart_banks.pages != 0 && cartridge_page() >= cart_banks.pages) __builtin_trap();
    run_one_frame();
  }
  return 0;
}
