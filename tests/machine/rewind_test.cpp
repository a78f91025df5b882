// Rewind ring on whole runs: the game played with scripted input, stepped
// back five seconds and played on with the same input, shows the frames
// the first run showed; and the ring's memory after two minutes of every
// test cartridge stays within its bound while it keeps the time asked for.
#include "machine/rewind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "machine/banked_program.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "machine/vdp.h"
#include "z80/z80.h"

namespace {

constexpr int kFps = 60;
const std::string kGame = CV_GAME_ROM;
const std::string kBanked = "(bank-switched program)";
const std::string kModule = "(module program)";
const std::string kVramFill = "(VRAM-filling program)";

// A program using the module: every ~1.7 s it maps the module's RAM over
// the BIOS and at 0x2000 (storing into both what it read there mixed with
// controller 1), then the BIOS back and the RAM off. Each iteration makes
// the backdrop of what it read; so the frames depend on the module's RAM,
// kept across the times it is away, and on which memory is mapped.
constexpr uint16_t kProgramStart = 0x8020;
constexpr uint8_t kModuleLoop[] = {
    0x11, 0x00, 0x00,  // ld de, 0
    0x13,              // loop: inc de
    0x7A,              // ld a, d
    0xE6, 0x80,        // and 0x80
    0x28, 0x16,        // jr z, off
    0x3E, 0x01,        // ld a, 1
    0xD3, 0x53,        // out (0x53), a     the module's RAM at 0x2000
    0xAF,              // xor a
    0xD3, 0x7F,        // out (0x7F), a     and over the BIOS
    0xDB, 0xFC,        // in a, (0xFC)      controller 1
    0xAB,              // xor e
    0x21, 0x34, 0x12,  // ld hl, 0x1234
    0x86,              // add a, (hl)
    0x77,              // ld (hl), a
    0x21, 0x56, 0x34,  // ld hl, 0x3456
    0xAE,              // xor (hl)
    0x77,              // ld (hl), a
    0x18, 0x0B,        // jr show
    0xAF,              // off: xor a
    0xD3, 0x53,        // out (0x53), a     RAM off
    0x3E, 0x02,        // ld a, 2
    0xD3, 0x7F,        // out (0x7F), a     the BIOS back
    0x3A, 0x34, 0x12,  // ld a, (0x1234)
    0xAB,              // xor e
    0xE6, 0x0F,        // show: and 0x0F
    0xD3, 0xBF,        // out (0xBF), a
    0x3E, 0x87,        // ld a, 0x87
    0xD3, 0xBF,        // out (0xBF), a     register 7: the backdrop
    0x18, 0xCF,        // jr loop
};
// A program rewriting the VRAM all the time, some 3.5 KB a frame, shown
// (display on): its states differ by kilobytes, so the ring compresses
// them.
constexpr uint8_t kFillLoop[] = {
    0x3E, 0xC0,        // ld a, 0xC0
    0xD3, 0xBF,        // out (0xBF), a
    0x3E, 0x81,        // ld a, 0x81
    0xD3, 0xBF,        // out (0xBF), a     register 1: display on
    0x3E, 0x00,        // ld a, 0
    0xD3, 0xBF,        // out (0xBF), a
    0x3E, 0x40,        // ld a, 0x40
    0xD3, 0xBF,        // out (0xBF), a     writing from VRAM address 0
    0x11, 0x00, 0x00,  // ld de, 0
    0x13,              // loop: inc de
    0x7A,              // ld a, d
    0xAB,              // xor e
    0xD3, 0xBE,        // out (0xBE), a   four bytes of d xor e
    0xD3, 0xBE,        // out (0xBE), a
    0xD3, 0xBE,        // out (0xBE), a
    0xD3, 0xBE,        // out (0xBE), a
    0x18, 0xF3,        // jr loop
};
template <size_t N>
void start_program(const uint8_t (&code)[N]) {
  std::memcpy(machine_memory + kProgramStart, code, N);
  z80.pc = kProgramStart;
}

// Scripted controller words: a new choice every 8 frames from a fixed
// pseudo-random sequence (moves, both fire buttons, nothing).
uint16_t input_word(uint32_t frame) {
  static constexpr uint16_t kChoices[] = {0xFFFF, 0xFEFF, 0xFDFF, 0xFBFF, 0xF7FF,
                                          0xFFBF, 0xBFFF, 0xF6BF, 0xFFFF};
  uint32_t x = (frame / 8) * 2654435761u + 12345u;
  x ^= x >> 13;
  return kChoices[x % (sizeof kChoices / sizeof kChoices[0])];
}

struct PlayRun {
  uint32_t frame = 0;      // the frame whose end comes next
  uint32_t last = 0;       // stop after this frame
  uint32_t rewind_at = 0;  // 0: never
  uint32_t rewind_frames = 0;
  uint32_t again_at = 0;  // a second step back, once the first is made (0: none)
  uint32_t again_frames = 0;
  uint32_t rewound_to = 0;  // the frame the step back showed last
  bool skip_hash = false;
  bool use_ring = false;
  std::vector<uint64_t> hashes;
};
PlayRun run;

int frame_input() {
  if (run.use_ring) rewind_capture();
  if (run.rewind_at == 0 && run.again_at != 0 && run.frame == run.again_at) {
    run.rewind_at = run.again_at;
    run.rewind_frames = run.again_frames;
    run.again_at = 0;
  }
  if (run.rewind_at != 0 && run.frame == run.rewind_at) {
    run.rewind_at = 0;
    while (rewind_step_back() && rewind_frame() > run.frame - run.rewind_frames) {
    }
    run.frame = rewind_frame();
    run.rewound_to = run.frame;
    rewind_continue();
    run.skip_hash = true;  // the picture of this frame end is the one before the step
  }
  controllers.word[0] = input_word(run.frame + 1);
  return 0;
}

void frame_present() {
  if (run.skip_hash) {
    run.skip_hash = false;
  } else {
    if (run.hashes.size() <= run.frame) run.hashes.resize(run.frame + 1);
    run.hashes[run.frame] = frame_hash(frame_buffer);
  }
  if (run.frame == run.last) machine_stop = true;
  ++run.frame;
}

class RewindTest : public ::testing::Test {
 protected:
  void TearDown() override {
    rewind_stop();
    machine_hooks = MachineHooks{};
    free_renderer();
    free_machine();
  }
  // Plays cart from power-on (memory and VRAM as allocated) to the end of
  // frame `last`.
  static void play(const std::string& cart, uint32_t last) {
    free_renderer();
    free_machine();
    ASSERT_TRUE(alloc_machine());
    ASSERT_TRUE(init_renderer());
    ASSERT_EQ(load_bios(CV_DATA_DIR "/coleco.rom"), 1);
    if (cart != kBanked && cart != kModule && cart != kVramFill) {
      ASSERT_EQ(load_cartridge_file(cart.c_str()), 1) << cart;
    }
    machine_hooks = MachineHooks{};
    machine_hooks.frame_input = frame_input;
    machine_hooks.frame_present = frame_present;
    machine_stop = false;
    set_video_timing(1);
    vdp.read_address = vdp.write_address = 0;  // as at power-on; a reset keeps them
    vdp.latched_byte = 0;
    z80 = Z80State{};
    machine_reset();
    if (cart == kBanked) start_banked_program(0);
    if (cart == kModule) start_program(kModuleLoop);
    if (cart == kVramFill) start_program(kFillLoop);
    z80.period = line_period;
    run.frame = 0;
    run.last = last;
    run.hashes.clear();
    controllers.word[0] = input_word(0);
    z80_run();
  }
};

// With a ring still filling, with one that has dropped its oldest
// seconds many times (its base moved on), with a bank-switched program
// (the page shown goes with each state), and with one mapping the
// module's RAM in and out (the memory left out of the comparison while
// the BIOS is mapped changes under the ring), and with one whose states
// differ by kilobytes (compressed); and stepping back a second time into
// the states taken after the first (compared with the restored machine,
// whose VRAM a load writes without the video chip's change counts).
TEST_F(RewindTest, FiveSecondsBackAndOnWithTheSameInputShowsTheSameFrames) {
  struct Case {
    std::string cart;
    int seconds;
    uint32_t rewind_at, last;
    uint32_t again_at = 0;  // and back 2 s from here, into states taken since the first
  };
  for (const Case& c :
       {Case{kGame, kRewindDefaultSeconds, 900, 1200}, Case{kGame, kRewindMinSeconds, 2100, 2400},
        Case{kBanked, kRewindDefaultSeconds, 900, 1200},
        Case{kModule, kRewindDefaultSeconds, 900, 1200},
        Case{kModule, kRewindMinSeconds, 2100, 2400},
        Case{kVramFill, kRewindDefaultSeconds, 900, 1200},
        Case{kGame, kRewindDefaultSeconds, 900, 1300, 1100},
        Case{kBanked, kRewindDefaultSeconds, 900, 1300, 1100}}) {
    SCOPED_TRACE(c.cart + " " + std::to_string(c.seconds));
    run = PlayRun{};
    play(c.cart, c.last);
    const std::vector<uint64_t> first = run.hashes;
    ASSERT_EQ(first.size(), c.last + 1);

    run = PlayRun{};
    run.use_ring = true;
    run.rewind_at = c.rewind_at;
    run.rewind_frames = 5 * kFps;
    run.again_at = c.again_at;
    run.again_frames = 2 * kFps;
    ASSERT_TRUE(rewind_start(c.seconds, kFps));
    play(c.cart, c.last);
    EXPECT_EQ(run.rewind_at, 0u) << "the step back was made";
    EXPECT_EQ(run.again_at, 0u) << "the second step back was made";
    if (c.again_at == 0)
      EXPECT_LE(run.rewound_to, c.rewind_at - run.rewind_frames) << "all the way back";
    else
      EXPECT_LE(run.rewound_to, c.again_at - run.rewind_frames) << "all the way back";
    ASSERT_EQ(run.hashes.size(), first.size());
    int differing = 0, first_differing = -1;
    for (size_t i = 0; i < first.size(); ++i) {
      if (run.hashes[i] != first[i]) {
        if (first_differing < 0) first_differing = static_cast<int>(i);
        ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << "first differing frame " << first_differing << " rewound_to "
                            << run.rewound_to;
    // The ring went on from the frame shown: the states after it were
    // dropped and new ones taken.
    EXPECT_GE(rewind_frames_kept(), std::min<uint32_t>(c.last, c.seconds * kFps));
  }
}

TEST_F(RewindTest, SteppingStopsAtTheOldestStateAndStartsAnewWhenCleared) {
  run = PlayRun{};
  run.use_ring = true;
  ASSERT_TRUE(rewind_start(kRewindMinSeconds, kFps));
  play(kGame, 30 * kFps - 1);
  // Ten seconds kept (give or take the four dropped at a time).
  const int kept = rewind_states_kept();
  EXPECT_GE(rewind_frames_kept(), uint32_t{kRewindMinSeconds * kFps});
  EXPECT_LE(rewind_frames_kept(), uint32_t{(kRewindMinSeconds + 4) * kFps});
  int steps = 0;
  while (rewind_step_back()) ++steps;
  EXPECT_EQ(steps, kept);
  const uint32_t oldest = rewind_frame();
  EXPECT_FALSE(rewind_step_back());
  EXPECT_EQ(rewind_frame(), oldest) << "past the oldest state the ring stays there";
  rewind_continue();
  EXPECT_EQ(rewind_states_kept(), 1);

  // A reset (a state or cartridge loaded) starts the ring anew.
  machine_reset();
  rewind_capture();
  EXPECT_EQ(rewind_states_kept(), 1);
  rewind_capture();  // (an odd frame: no state)
  EXPECT_EQ(rewind_states_kept(), 1);

  rewind_clear();
  EXPECT_EQ(rewind_states_kept(), 0);
  EXPECT_FALSE(rewind_step_back());
  rewind_continue();
  rewind_capture();
  EXPECT_EQ(rewind_states_kept(), 1);
  EXPECT_TRUE(rewind_step_back());
}

// Two minutes of each cartridge and of the module program with the ring
// keeping one (and of the game with the longest ring): the memory stays
// within its bound and the whole length is kept.
TEST_F(RewindTest, MemoryStaysWithinItsBoundAfterTwoMinutesOfEachCartridge) {
  struct Case {
    std::string cart;
    int seconds;
  };
  std::vector<Case> cases;
  for (const char* c : {"text", "gfx1", "gfx2", "multicolour", "midframe", "sprites", "sprites16",
                        "controller", "counter", "demo", "bank128", "bank1m", "banknmi"})
    cases.push_back({std::string(CV_BINARY_DIR "/assets/carts/") + c + ".rom", 60});
  cases.push_back({kModule, 60});
  cases.push_back({kVramFill, 60});
  cases.push_back({kGame, 60});
  cases.push_back({kGame, kRewindMaxSeconds});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cart);
    run = PlayRun{};
    run.use_ring = true;
    ASSERT_TRUE(rewind_start(c.seconds, kFps));
    play(c.cart, 120 * kFps - 1);
    const size_t bound = kRewindBytesPerMinute * static_cast<size_t>(c.seconds) / 60;
    EXPECT_LE(rewind_bytes_used(), bound);
    EXPECT_GE(rewind_frames_kept(), uint32_t(c.seconds * kFps));
    std::printf("%-60s %3d s kept in %zu KB (%d states)\n", c.cart.c_str(), c.seconds,
                rewind_bytes_used() / 1024, rewind_states_kept());
  }
}

}  // namespace
