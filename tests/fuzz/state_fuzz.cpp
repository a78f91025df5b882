// Fuzz target: the save-state loader. The bytes are read as a ".stz" and an
// ".sta" file; and, laid over the header of a valid stream, checked and -
// when the check passes - restored and run for one frame, which must work
// for every stream the check lets through.
#include <cstring>

#include "fuzz/fuzz_file.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "machine/state_file.h"
#include "z80/z80.h"

namespace {

uint8_t stream[kStateSize];
uint8_t base[kStateSize];

void stop_after_frame() { machine_stop = true; }

bool set_up() {
  if (!alloc_machine() || !init_renderer()) return false;
  set_video_timing(1);
  z80.period = line_period;
  machine_reset();
  state_capture(base);
  machine_hooks.frame_present = stop_after_frame;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = set_up();
  if (!ready) __builtin_trap();
  std::string packed = fuzz_file("state.stz", data, size);
  if (read_state_stream(packed.c_str(), 1, stream) == 0) state_is_valid(stream);
  std::string plain = fuzz_file("state.sta", data, size);
  if (read_state_stream(plain.c_str(), 0, stream) == 0) state_is_valid(stream);
  if (load_state_file(plain.c_str(), 0) == 0) {
    machine_stop = false;
    z80_run();
  }

  std::memcpy(stream, base, kStateSize);
  std::memcpy(stream, data, size < kStateHeaderSize ? size : kStateHeaderSize);
  if (state_is_valid(stream)) {
    state_restore(stream);
    machine_stop = false;
    z80_run();
  }
  return 0;
}
