// Write guard for our game cartridge: the game runs in-process on our BIOS
// with random controller input for 10 000 frames (three input seeds), and
// every store and port write of the processor is checked on its way to the
// machine. The bus callbacks are wrapped at link time (see game.cmake), so
// the machine code itself is unchanged.
//
// Checked on every write: stores only into RAM (0x6000-0x7FFF); port
// writes only to the video chip (0xBE, 0xBF), the sound chip (0xFF) and the
// controller-mode ports (0x80, 0xC0). Checked on the way, for the frame
// budget: VRAM data writes while the display is on happen in vertical
// blank; every frame's work is done before the frame ends (the processor
// is back in the idle loop); at most four sprites on any line; all four
// sound channels are played. The longest frame's work is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "machine/vdp.h"
#include "z80/z80.h"

// The real callbacks, reached through the linker's --wrap names.
extern "C" void __real__Z9z80_writeth(uint16_t address, uint8_t value);
extern "C" void __real__Z7z80_outth(uint16_t port, uint8_t value);
extern "C" uint8_t __real__Z8z80_readt(uint16_t address);
extern "C" uint8_t __real__Z14z80_read_plaint(uint16_t address);

namespace {

constexpr int kFrames = 10000;
constexpr uint16_t kIdleLoop = 0x8024;     // the game's `idle: halt; jr idle`
constexpr uint16_t kIdleLoopEnd = 0x8026;  // first byte after it
constexpr uint8_t kRegInterrupt = 0x20;    // register 1: frame interrupt enable
constexpr uint8_t kRegDisplay = 0x40;      // register 1: display enable
constexpr int kMaxSpritesPerLine = 4;
constexpr uint16_t kStateAddress = 0x7000;  // the game's state: 0 title, 1 play, 2 pause, 3 over
constexpr unsigned kAllStates = 0x0F;

struct GuardRecord {
  long frame = 0;
  long stores = 0, bad_stores = 0;
  uint16_t first_bad_store = 0;
  long first_bad_store_frame = 0;
  uint16_t first_bad_store_pc = 0;
  long first_overrun_frame = -1;
  long port_writes = 0, bad_ports = 0;
  uint8_t first_bad_port = 0;
  long video_writes_outside_blank = 0;
  unsigned states_seen = 0;       // bit n: the game was in state n at a frame end
  unsigned channels_sounded = 0;  // bit n: channel n was given a volume above silence
  int overrun_frames = 0;
  int max_sprites_on_line = 0;
  long max_work_tstates = 0;  // from the frame end to the return to the idle loop
  long max_vram_tstates = 0;  // from the frame end to the last VRAM write (display on)
  // per frame
  bool interrupt_was_on = false;
  bool work_measured = true;
};
GuardRecord guard;

// T-states since the last frame end, from the scanline position.
long tstates_into_frame() {
  long vblank = frame_period - kVisibleLines * line_period;
  if (line_counter == kVisibleLines) return vblank - z80.budget;
  return vblank + static_cast<long>(line_counter) * line_period + (line_period - z80.budget);
}

bool display_on() { return (vdp.regs[1] & kRegDisplay) != 0; }

int max_sprites_on_a_line() {
  const int size = (vdp.regs[1] & 0x02) ? 16 : 8;
  int most = 0;
  for (int y = 0; y < kVisibleLines; ++y) {
    int n = 0;
    for (int i = 0; i < 32; ++i) {
      int sy = vdp.vram[(vdp.sprite_attr_base + 4 * i) & 0x3FFF];
      if (sy == 0xD0) break;
      if (sy > 256 - size) sy -= 256;
      if (sy < y && y <= sy + size) ++n;
    }
    most = std::max(most, n);
  }
  return most;
}

// At each frame end: was the last frame's work finished in time?
void frame_check() {
  bool interrupt_on = (vdp.regs[1] & kRegInterrupt) != 0;
  if (guard.interrupt_was_on && interrupt_on && (z80.pc < kIdleLoop || z80.pc > kIdleLoopEnd))
    if (guard.overrun_frames++ == 0) guard.first_overrun_frame = guard.frame;
  ++guard.frame;
  guard.interrupt_was_on = interrupt_on;
  if (interrupt_on) guard.states_seen |= 1u << (machine_memory[kStateAddress] & 7);
  guard.work_measured = false;
  if (display_on() && vdp.mode == kModeGraphics2)
    guard.max_sprites_on_line = std::max(guard.max_sprites_on_line, max_sprites_on_a_line());
}

// Random controller words: a new one every 4 to 35 frames, with the
// joystick, both fire buttons and now and then a keypad key; a pause is
// ended with '*' after kLongestPause frames.
struct InputScript {
  uint32_t state;
  int frames_left = 0;
  int paused_frames = 0;
};
constexpr uint8_t kStatePause = 2;
constexpr int kLongestPause = 300;
constexpr uint16_t kKeyStar = 0xFFFA;
constexpr uint32_t kKeyIndexPound = 11;
InputScript input;
int frames_left_to_run = 0;

uint32_t next_random() {
  input.state ^= input.state << 13;
  input.state ^= input.state >> 17;
  input.state ^= input.state << 5;
  return input.state;
}

int random_input() {
  // A pause ends after a while, so that the run keeps playing.
  input.paused_frames = machine_memory[kStateAddress] == kStatePause ? input.paused_frames + 1 : 0;
  if (input.paused_frames > kLongestPause) {
    input.paused_frames = 0;
    input.frames_left = 4;
    controllers.word[0] = kKeyStar;
    return 0;
  }
  if (--input.frames_left > 0) return 0;
  uint32_t r = next_random();
  input.frames_left = 4 + static_cast<int>(r % 32);
  uint16_t w = 0xFFFF;
  w &= static_cast<uint16_t>(~(((r >> 8) & 0x0F) << 8));        // directions
  if (r & 0x1000) w &= static_cast<uint16_t>(~0x0040);          // fire 1
  if ((r & 0x1E000) == 0) w &= static_cast<uint16_t>(~0x4000);  // fire 2, now and then
  // Now and then a key; '#' (a restart) a quarter as often as the others.
  uint32_t key = (r >> 24) % 12;
  if ((r >> 20) % 16 == 0 && (key != kKeyIndexPound || (r & 3) == 0))
    w = static_cast<uint16_t>((w & 0xFFF0) | key);
  controllers.word[0] = w;
  return 0;
}

void frame_end() {
  frame_check();
  if (--frames_left_to_run <= 0) machine_stop = true;
}

class GameGuard : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(alloc_machine());
    ASSERT_TRUE(init_renderer());
    machine_hooks = MachineHooks{};
    machine_stop = false;
    set_video_timing(1);
    ASSERT_EQ(load_bios(CV_DATA_DIR "/coleco.rom"), 1);
    ASSERT_EQ(load_cartridge_file(CV_GAME_ROM), 1);
    machine_reset();
    z80.period = line_period;
    guard = GuardRecord{};
    input = InputScript{GetParam()};
  }
  void TearDown() override {
    machine_hooks = MachineHooks{};
    free_renderer();
    free_machine();
  }
};

TEST_P(GameGuard, WritesOnlyRamAndChipPortsWithinTheFrameBudget) {
  machine_hooks.frame_input = random_input;
  machine_hooks.frame_present = frame_end;
  frames_left_to_run = kFrames;
  z80_run();

  EXPECT_GT(guard.stores, kFrames) << "the wrapped store callback saw no traffic";
  EXPECT_GT(guard.port_writes, kFrames) << "the wrapped port callback saw no traffic";
  EXPECT_EQ(guard.bad_stores, 0) << "first store outside RAM at 0x" << std::hex
                                 << guard.first_bad_store << " by the instruction before 0x"
                                 << guard.first_bad_store_pc << std::dec << " in frame "
                                 << guard.first_bad_store_frame;
  EXPECT_EQ(guard.bad_ports, 0) << "first write to port 0x" << std::hex
                                << int(guard.first_bad_port);
  EXPECT_EQ(guard.video_writes_outside_blank, 0) << "video chip written during the picture";
  EXPECT_EQ(guard.overrun_frames, 0)
      << "frames whose work did not end before the next frame, first " << guard.first_overrun_frame;
  EXPECT_LE(guard.max_sprites_on_line, kMaxSpritesPerLine);
  EXPECT_GT(guard.max_sprites_on_line, 0) << "the game never showed a sprite";
  EXPECT_GT(guard.max_work_tstates, 0) << "the wrapped read callback never saw the idle loop";
  EXPECT_LT(guard.max_work_tstates, frame_period);
  EXPECT_EQ(guard.states_seen, kAllStates) << "title, play, pause and game over all reached";
  EXPECT_EQ(guard.channels_sounded, 0x0Fu)
      << "the tune (channels 0, 1) and the effects (2, noise) all sound";
  std::printf(
      "frame work: at most %ld of %d T-states; VRAM written within %ld T-states of the frame end "
      "(vertical blank %d); at most %d sprites on a line\n",
      guard.max_work_tstates, frame_period, guard.max_vram_tstates,
      frame_period - kVisibleLines * line_period, guard.max_sprites_on_line);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GameGuard, ::testing::Values(1u, 0x9E3779B9u, 20261222u));

}  // namespace

extern "C" void __wrap__Z9z80_writeth(uint16_t address, uint8_t value) {
  ++guard.stores;
  if (address < 0x6000 || address > 0x7FFF) {
    if (guard.bad_stores++ == 0) {
      guard.first_bad_store = address;
      guard.first_bad_store_frame = guard.frame;
      guard.first_bad_store_pc = z80.pc;
    }
  }
  __real__Z9z80_writeth(address, value);
}

extern "C" void __wrap__Z7z80_outth(uint16_t port, uint8_t value) {
  ++guard.port_writes;
  uint8_t p = static_cast<uint8_t>(port);
  bool video = p == 0xBE || p == 0xBF;
  if (!(video || p == 0xFF || p == 0x80 || p == 0xC0)) {
    if (guard.bad_ports++ == 0) guard.first_bad_port = p;
  }
  if (p == 0xBE && display_on()) {
    if (line_counter != kVisibleLines)
      ++guard.video_writes_outside_blank;
    else
      guard.max_vram_tstates = std::max(guard.max_vram_tstates, tstates_into_frame());
  }
  if (p == 0xFF && (value & 0x90) == 0x90 && (value & 0x0F) != 0x0F)
    guard.channels_sounded |= 1u << ((value >> 5) & 3);
  __real__Z7z80_outth(port, value);
}

// The first fetch after the interrupt returns to the idle loop ends the
// frame's work. The processor reads through either callback (the plain one
// while the game's plain cartridge is in).
namespace {
void note_read(uint16_t address) {
  if (address == kIdleLoop + 1 && !guard.work_measured) {
    guard.work_measured = true;
    if (guard.interrupt_was_on)
      guard.max_work_tstates = std::max(guard.max_work_tstates, tstates_into_frame());
  }
}
}  // namespace

extern "C" uint8_t __wrap__Z8z80_readt(uint16_t address) {
  note_read(address);
  return __real__Z8z80_readt(address);
}

extern "C" uint8_t __wrap__Z14z80_read_plaint(uint16_t address) {
  note_read(address);
  return __real__Z14z80_read_plaint(address);
}
