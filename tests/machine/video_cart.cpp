// The status as a program reads it in the middle of a frame
// (carts_video/sprite_status.asm): the collision flag appears once the
// line where the sprites meet has been drawn, not before, and the fifth
// sprite's flag and number once the first line with five sprites has.
#include "machine/cartridge.h"
#include "machine/machine_fixture.h"

namespace {

constexpr uint16_t kSeen = 0x7010, kFirstFifth = 0x7011, kReady = 0x7012;

class VideoCartTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_EQ(load_bios(CV_DATA_DIR "/coleco.rom"), 1);
    ASSERT_EQ(load_cartridge_file(CV_VIDEO_CART_DIR "/sprite_status.rom"), 1);
    machine_reset();
  }
  // Runs the processor slice by slice until the slice end that leaves the
  // line counter at `line` (192: the frame end).
  static void run_to(int line) {
    do {
      do z80_step();
      while (z80.budget > 0);
      const uint16_t answer = z80_slice_end();
      z80.budget = z80.period;
      if (answer != kZ80NoInterrupt) z80_interrupt(answer);
    } while (line_counter != line);
  }
};

TEST_F(VideoCartTest, StatusReadInMidFrame) {
  z80_write(kReady, 0);
  for (int f = 0; f < 60 && z80_read(kReady) != 1; ++f) run_to(192);
  ASSERT_EQ(z80_read(kReady), 1);
  run_to(192);
  run_to(192);  // a whole frame with the tables in place
  z80_write(kFirstFifth, 0);
  z80_write(kSeen, 0);
  // The reads made while line 101 is run see the lines up to 100.
  run_to(101);
  EXPECT_EQ(z80_read(kSeen) & 0x60, 0) << "no collision before its line";
  run_to(102);
  EXPECT_EQ(z80_read(kSeen) & 0x60, 0x20) << "collision after line 101";
  z80_write(kSeen, 0);
  run_to(141);
  EXPECT_EQ(z80_read(kSeen) & 0x60, 0x20) << "lines 102-108 collide again, after each read";
  EXPECT_EQ(z80_read(kFirstFifth), 0);
  z80_write(kSeen, 0);
  run_to(142);
  EXPECT_EQ(z80_read(kSeen) & 0x60, 0x40) << "fifth sprite after line 141, no collision there";
  EXPECT_EQ(z80_read(kFirstFifth), 0x40 | 6) << "entry 6 is the fifth";
}

}  // namespace
