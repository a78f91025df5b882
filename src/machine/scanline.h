// Scanline loop: one processor slice per visible line (the line is drawn at
// its end) and one vertical-blanking slice, at whose start the frame ends.
#pragma once

#include <cstdint>

constexpr int kVisibleLines = 192;

extern uint8_t line_counter;  // 0-191 visible lines, 192 frame end
extern int32_t line_period;   // T-states per visible line
extern int32_t frame_period;  // T-states per frame

// NTSC (233 / 59666) when ntsc is non-zero, PAL (280 / 71600) otherwise.
void set_video_timing(int ntsc);

// When set, the next frame end completes and then asks the processor loop
// to return (answer 0xFFFE). The program never sets it; the headless runner
// and the tests use it to run a fixed number of frames.
extern bool machine_stop;

// The frame end after its input step: sound hand-over, presentation,
// frame flag; returns the slice-end answer (0x66 for the
// frame interrupt). A state loaded outside the run loop continues here, as
// one loaded from a menu continues inside the frame end.
uint16_t frame_end_rest();
