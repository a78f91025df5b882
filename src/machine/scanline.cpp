// Scanline loop: the processor's slice-end callback.
//
// Slices 0-191 are the visible lines: each is drawn by the current mode's
// renderer when its slice ends. The 193rd slice end is the frame end: input,
// sound hand-over, presentation, frame flag and the frame interrupt (a
// non-maskable interrupt on this console), then the
// vertical-blanking slice runs.
#include "machine/scanline.h"

#include "machine/audio.h"
#include "machine/machine_hooks.h"
#include "machine/psg.h"
#include "machine/vdp.h"
#include "z80/z80.h"

uint8_t line_counter = 0;
int32_t line_period = 233;
int32_t frame_period = 59666;
bool machine_stop = false;

void set_video_timing(int ntsc) {
  if (ntsc) {
    line_period = 233;
    frame_period = 59666;
  } else {
    line_period = 280;
    frame_period = 71600;
  }
}

uint16_t z80_slice_end() {
  line_counter = static_cast<uint8_t>((line_counter + 1) % (kVisibleLines + 1));
  if (line_counter < kVisibleLines) {
    vdp_modes[vdp.mode].render_line(line_counter);
    z80.period = line_period;
    return kZ80NoInterrupt;
  }

  z80.period = frame_period - kVisibleLines * line_period;
  if (machine_hooks.frame_input) machine_hooks.frame_input();
  return frame_end_rest();
}

uint16_t frame_end_rest() {
  psg_sync(2);
  audio_frame_end();
  if (machine_hooks.frame_present) machine_hooks.frame_present();
  // The sprite flags were set by the lines that found them and stay until
  // the status is read.
  vdp.status |= kVdpStatusFrame;
  if (machine_stop) return kZ80StopRun;
  if (vdp.latch == 1 && (vdp.regs[1] & kVdpInterruptEnable)) return kZ80Nmi;
  return kZ80NoInterrupt;
}
