// Scanline loop: slice lengths, the order of the frame-end steps, the frame
// flag and the frame interrupt.
#include <string>

#include "machine/machine_fixture.h"
#include "machine/psg.h"

namespace {

class ScanlineTest : public MachineTest {};

std::string trace;

TEST_F(ScanlineTest, NtscFrameIs59666TStates) {
  // From a reset the first slice end draws line 1; run to a frame end first.
  while (line_counter != 192) z80_slice_end();
  long total = 0;
  int slices = 0;
  do {
    z80_slice_end();
    total += z80.period;
    ++slices;
  } while (line_counter != 192);
  EXPECT_EQ(slices, 193);
  EXPECT_EQ(total, 59666);
  EXPECT_EQ(z80.period, 14930);  // the vertical-blanking slice
}

TEST_F(ScanlineTest, PalTakesEffectAtNextSlice) {
  for (int i = 0; i < 100; ++i) z80_slice_end();
  set_video_timing(0);
  z80_slice_end();
  EXPECT_EQ(z80.period, 280);
  while (line_counter != 192) z80_slice_end();
  EXPECT_EQ(z80.period, 17840);
  EXPECT_EQ(frame_period, 71600);
  set_video_timing(1);
  EXPECT_EQ(line_period, 233);
  EXPECT_EQ(frame_period, 59666);
}

TEST_F(ScanlineTest, LineCounterCycles) {
  EXPECT_EQ(line_counter, 0);
  z80_slice_end();
  EXPECT_EQ(line_counter, 1);
  for (int i = 0; i < 191; ++i) z80_slice_end();
  EXPECT_EQ(line_counter, 192);
  z80_slice_end();
  EXPECT_EQ(line_counter, 0);
}

TEST_F(ScanlineTest, FrameEndStepsInOrder) {
  // Input, then the sound hand-over, then presentation, then the frame flag.
  trace.clear();
  machine_hooks.frame_input = [] {
    trace += psg.changed ? "input;" : "input-after-sound;";
    return 0;
  };
  machine_hooks.frame_present = [] {
    trace += psg.changed ? "present-before-sound;" : "present;";
    if (vdp.status & 0x80) trace += "flag-too-early;";
  };
  vdp.status = 0x1F;
  for (int i = 0; i < 100; ++i) z80_slice_end();
  z80_out(0xFF, 0x90);  // channel 0 loud: a change waits for the frame end
  EXPECT_EQ(psg.changed, 0x01);
  for (int i = 0; i < 91; ++i) z80_slice_end();
  EXPECT_EQ(trace, "");
  z80_slice_end();
  EXPECT_EQ(trace, "input;present;");
  EXPECT_EQ(psg.changed, 0);
  EXPECT_EQ(psg.deferred, 1) << "the flush keeps the collecting mode";
  EXPECT_EQ(vdp.status & 0x80, 0x80);
}

TEST_F(ScanlineTest, OutOfRangeCounterWrapsModulo193) {
  line_counter = 200;  // as a damaged save state could leave it
  z80_slice_end();
  EXPECT_EQ(line_counter, 8);
}

TEST_F(ScanlineTest, TextModeSetsFrameFlagButNeverCollision) {
  // Two opaque sprites on top of each other would collide in a graphics mode.
  const uint8_t table[] = {10, 10, 0, 0x0F, 10, 10, 0, 0x0F, 0xD0};
  std::memcpy(vdp.vram, table, sizeof table);
  reg(6, 0x01);  // sprite patterns at 0x0800, still 0xFF
  reg(1, 0x50);  // text, display on
  vdp.status = 0x1F;
  run_frame();
  EXPECT_EQ(vdp.status, 0x9F);  // frame flag set, sprite bits untouched
  reg(1, 0x40);                 // Graphics I: the same table collides
  run_frame();
  EXPECT_EQ(vdp.status, 0xA2);  // frame, collision, the terminator's number
}

// Runs slice ends up to and including the next frame end; returns the
// frame end's answer and fails when a line slice answers anything else.
uint16_t to_frame_end() {
  for (;;) {
    uint16_t answer = z80_slice_end();
    if (line_counter == 192) return answer;
    EXPECT_EQ(answer, 0xFFFF) << "line " << int(line_counter);
  }
}

TEST_F(ScanlineTest, NmiOnlyWithInterruptEnableAndWholeControlWord) {
  vdp.vram[0] = 0xD0;
  reg(1, 0x00);
  EXPECT_EQ(to_frame_end(), 0xFFFF);  // interrupt disabled

  for (int i = 0; i < 50; ++i) z80_slice_end();
  reg(1, 0x20);  // enabled in mid-frame: nothing until the frame end
  EXPECT_EQ(to_frame_end(), 0x66);
  EXPECT_EQ(to_frame_end(), 0x66);  // one request per frame

  // A frame end between the two bytes of a control word raises nothing.
  for (int i = 0; i < 192; ++i) z80_slice_end();  // lines 0-191
  z80_out(0xBF, 0x00);
  EXPECT_EQ(z80_slice_end(), 0xFFFF);
  EXPECT_EQ(line_counter, 192);
  z80_out(0xBF, 0x40);
  EXPECT_EQ(to_frame_end(), 0x66);
}

TEST_F(ScanlineTest, StopRequestEndsAfterTheFrameEnd) {
  machine_stop = true;
  for (int i = 0; i < 191; ++i) EXPECT_EQ(z80_slice_end(), 0xFFFF);
  EXPECT_EQ(z80_slice_end(), 0xFFFE);
  EXPECT_EQ(vdp.status & 0x80, 0x80);
}

}  // namespace
