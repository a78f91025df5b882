// The console's sound chip as it plays.
//
// Models: three tone counters (a square wave whose half period is 16 N
// processor clocks for the 10-bit period N, i.e. 3579545 / (32 N) Hz), the
// noise generator (a shift register clocked every 512, 1024 or 2048 clocks,
// or by each rising edge of tone channel 2's output for rate 3) and the four
// attenuators (2 dB per step, 15 = off). Each output change becomes a step
// at its emulated time in the frame's synthesis buffer (audio_synth.h).
// Calls: psg_play_write from psg_write with every port byte (0xE0-0xFF),
// timestamped by the processor's position in the frame; psg_play_run and
// psg_play_end_frame from the frame end (audio_frame.cpp).
//
// The noise register follows the description of the A part (the console's
// chip) in the SN76489 encyclopaedia article (hardware notes, source S18,
// its first version): 16 stages, numbered here 0 (input) to 15 (output).
// The article counts the 15 stages behind the input stage, so its taps
// "12 and 13, output 14" are our stages 13 and 14 and our output stage 15.
// Each clock shifts the register one stage toward the output; white noise
// (control bit 2 set) feeds the XNOR of stages 13 and 14 back into stage 0,
// a maximal sequence of 32767; periodic noise feeds the output stage back,
// so periodic noise repeats every 16 clocks (a pulse every 16 shifts,
// 6.25 % lower than a 15-stage part would play). A write to the noise
// control register resets the register to its seed, only the input stage
// set.
//
// Known deviations and choices:
// - Tone period 0: how the chip plays it was not found; the channel stays
//   silent (its counter stops), as the register model treats it.
// - A data byte goes to the last latched tone channel, as in the register
//   model, and a latch byte alone changes nothing until its data byte.
// - A new period takes effect when the running half period ends (the
//   counter reloads then), except from period 0, which starts at once.
// - While the noise channel is silent (attenuation 15) its register stands
//   still; its counter keeps its phase. This only shifts where in the
//   pseudo-random sequence the noise resumes.
// - Outputs are bipolar (+level / -level) around zero.
#include "machine/psg_play.h"

#include "machine/audio_synth.h"
#include "machine/psg.h"

PsgPlay psg_play;

const int32_t kPsgLevel[16] = {7679, 6100, 4845, 3849, 3057, 2428, 1929, 1532,
                               1217, 967,  768,  610,  485,  385,  306,  0};

namespace {

constexpr int kToneClocks = 16;  // processor clocks per count of a tone period
constexpr int32_t kNoiseInterval[3] = {512, 1024, 2048};
constexpr int kNoiseChannel = 3;
constexpr uint8_t kWhiteNoise = 0x04;
constexpr int32_t kMaxInterval = 1 << 17;  // longer than any half period or noise clock

int32_t half_period(int ch) { return kToneClocks * psg_play.period[ch]; }

int32_t amplitude(int ch) { return kPsgLevel[psg_play.atten[ch]]; }

int32_t signed_level(int ch) { return psg_play.out[ch] ? amplitude(ch) : -amplitude(ch); }

bool noise_by_tone2() { return (psg_play.noise_ctrl & 3) == 3; }

// The noise register's shift at time t, with the step it makes.
void shift_noise(int32_t t) {
  PsgPlay& p = psg_play;
  const uint8_t before = p.out[kNoiseChannel];
  p.lfsr = psg_noise_shift(p.lfsr, p.noise_ctrl & kWhiteNoise);
  p.out[kNoiseChannel] = static_cast<uint8_t>(p.lfsr >> 15);
  if (p.out[kNoiseChannel] != before) {
    const int32_t a = amplitude(kNoiseChannel);
    synth_step(t, p.out[kNoiseChannel] ? 2 * a : -2 * a);
  }
}

// Tone channel ch up to T-state `until`.
void run_tone(int ch, int32_t until) {
  PsgPlay& p = psg_play;
  int32_t next = p.next[ch];
  if (next >= until) return;
  const int32_t half = half_period(ch);
  const int32_t a = amplitude(ch);
  const bool clocks_noise = ch == 2 && noise_by_tone2() && p.atten[kNoiseChannel] != 15;
  if (a == 0 && !clocks_noise) {
    // Silent: only the phase matters.
    const int32_t edges = (until - next + half - 1) / half;
    if (edges & 1) p.out[ch] ^= 1;
    p.next[ch] = next + edges * half;
    return;
  }
  uint8_t out = p.out[ch];
  if (!clocks_noise) {
    // Heard and nothing else to do at its edges: the steps alternate, so
    // the next one is the last one negated (an edge to high steps up).
    // The edges' sample positions are a steady distance apart.
    int32_t h = out ? -2 * a : 2 * a;
    uint32_t pos = synth_position(next);
    const uint32_t advance = static_cast<uint32_t>(half) * synth.scale;
    do {
      synth_step_at(pos, h);
      h = -h;
      pos += advance;
      next += half;
    } while (next < until);
    p.out[ch] = h < 0;  // the next edge steps down from high
    p.next[ch] = next;
    return;
  }
  do {
    out ^= 1;
    if (a != 0) synth_step(next, out ? 2 * a : -2 * a);
    if (out) shift_noise(next);
    next += half;
  } while (next < until);
  p.out[ch] = out;
  p.next[ch] = next;
}

void run_noise(int32_t until) {
  PsgPlay& p = psg_play;
  int32_t next = p.next[kNoiseChannel];
  if (next >= until) return;
  const int32_t interval = kNoiseInterval[p.noise_ctrl & 3];
  if (p.atten[kNoiseChannel] == 15) {
    p.next[kNoiseChannel] = next + (until - next + interval - 1) / interval * interval;
    return;
  }
  // The register and its output in locals; a step only where the output
  // changes (the level stays for the run).
  const int white = p.noise_ctrl & kWhiteNoise;
  const int32_t a2 = 2 * amplitude(kNoiseChannel);
  uint16_t lfsr = p.lfsr;
  uint8_t out = p.out[kNoiseChannel];
  do {
    lfsr = psg_noise_shift(lfsr, white);
    const uint8_t now = static_cast<uint8_t>(lfsr >> 15);
    if (now != out) {
      out = now;
      synth_step(next, now ? a2 : -a2);
    }
    next += interval;
  } while (next < until);
  p.lfsr = lfsr;
  p.out[kNoiseChannel] = out;
  p.next[kNoiseChannel] = next;
}

// A change of channel ch's attenuation at time t.
void set_atten(int32_t t, int ch, uint8_t atten) {
  const int32_t before = signed_level(ch);
  psg_play.atten[ch] = atten;
  const int32_t after = signed_level(ch);
  if (after != before) synth_step(t, after - before);
}

void set_period(int32_t t, int ch, uint16_t period) {
  PsgPlay& p = psg_play;
  const bool was_stopped = p.period[ch] == 0;
  p.period[ch] = period;
  if (period == 0)
    p.next[ch] = kSynthNever;
  else if (was_stopped)
    p.next[ch] = t + half_period(ch);
  // otherwise the running half period ends first, then the new one runs
}

void set_noise_control(int32_t t, uint8_t v) {
  PsgPlay& p = psg_play;
  p.noise_ctrl = v & 7;
  p.lfsr = kPsgNoiseSeed;
  const uint8_t before = p.out[kNoiseChannel];
  p.out[kNoiseChannel] = static_cast<uint8_t>(p.lfsr >> 15);
  if (before != p.out[kNoiseChannel]) {
    const int32_t a = amplitude(kNoiseChannel);
    synth_step(t, p.out[kNoiseChannel] ? 2 * a : -2 * a);
  }
  // Rate 3 shifts on tone 2's edges; the own counter runs for rates 0-2.
  if (noise_by_tone2())
    p.next[kNoiseChannel] = kSynthNever;
  else if (p.next[kNoiseChannel] == kSynthNever)
    p.next[kNoiseChannel] = t + kNoiseInterval[p.noise_ctrl & 3];
}

void put32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
int32_t get32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}
bool is_tone_latch(uint8_t v) {
  const int kind = v & 0xF0;
  return kind == 0x80 || kind == 0xA0 || kind == 0xC0;
}

}  // namespace

uint16_t psg_noise_shift(uint16_t lfsr, int white) {
  const unsigned in = white ? (~((lfsr >> 13) ^ (lfsr >> 14)) & 1u) : (lfsr >> 15) & 1u;
  return static_cast<uint16_t>((lfsr << 1) | in);
}

void psg_play_reset() {
  PsgPlay& p = psg_play;
  p = PsgPlay{};
  for (int ch = 0; ch < 4; ++ch) {
    p.atten[ch] = 15;
    p.next[ch] = kSynthNever;
  }
  p.lfsr = kPsgNoiseSeed;
  p.next[kNoiseChannel] = kNoiseInterval[0];
}

void psg_play_run(int32_t t) {
  if (t <= psg_play.now) return;
  for (int ch = 0; ch < 3; ++ch) run_tone(ch, t);
  run_noise(t);
  psg_play.now = t;
}

void psg_play_write(int32_t t, uint8_t v) {
  psg_play_run(t);
  if (t < psg_play.now) t = psg_play.now;
  PsgPlay& p = psg_play;
  switch (v & 0xF0) {
    case 0x80:
    case 0xA0:
    case 0xC0:
      p.latch = v;
      break;
    case 0x90:
    case 0xB0:
    case 0xD0:
    case 0xF0:
      set_atten(t, (v >> 5) & 3, v & 0x0F);
      break;
    case 0xE0:
      set_noise_control(t, v);
      break;
    default:
      if (p.latch != 0) {
        const int ch = (p.latch >> 5) & 3;
        set_period(t, ch, static_cast<uint16_t>(((v & 0x3F) << 4) | (p.latch & 0x0F)));
      }
      break;
  }
}

void psg_play_end_frame(int32_t frame_period) {
  psg_play_run(frame_period);
  for (int32_t& n : psg_play.next)
    if (n != kSynthNever) n -= frame_period;
  psg_play.now = 0;
}

// Image: 0 periods (3 x 16 bits), 6 attenuations, 10 noise control, 11 latch,
// 12 noise register (16 bits), 14 output bits (bit n: channel n), 15 reserved,
// 16 next event times (4 x 32 bits, from the frame start; -1 for none).
void psg_play_serialise(const PsgPlay& s, uint8_t out[kPsgPlayStateSize]) {
  for (int ch = 0; ch < 3; ++ch) {
    out[2 * ch] = static_cast<uint8_t>(s.period[ch]);
    out[2 * ch + 1] = static_cast<uint8_t>(s.period[ch] >> 8);
  }
  for (int ch = 0; ch < 4; ++ch) out[6 + ch] = s.atten[ch];
  out[10] = s.noise_ctrl;
  out[11] = s.latch;
  out[12] = static_cast<uint8_t>(s.lfsr);
  out[13] = static_cast<uint8_t>(s.lfsr >> 8);
  out[14] = 0;
  for (int ch = 0; ch < 4; ++ch) out[14] = static_cast<uint8_t>(out[14] | (s.out[ch] & 1) << ch);
  out[15] = 0;
  for (int ch = 0; ch < 4; ++ch)
    put32(out + 16 + 4 * ch, s.next[ch] == kSynthNever ? -1 : s.next[ch]);
}

bool psg_play_is_valid(const uint8_t in[kPsgPlayStateSize]) {
  for (int ch = 0; ch < 3; ++ch)
    if ((in[2 * ch] | in[2 * ch + 1] << 8) > 0x3FF) return false;
  for (int ch = 0; ch < 4; ++ch)
    if (in[6 + ch] > 15) return false;
  if (in[10] > 7 || (in[11] != 0 && !is_tone_latch(in[11])) || in[14] > 0x0F) return false;
  for (int ch = 0; ch < 4; ++ch) {
    const int32_t n = get32(in + 16 + 4 * ch);
    if (n != -1 && (n < 0 || n > kMaxInterval)) return false;
  }
  return true;
}

void psg_play_deserialise(const uint8_t in[kPsgPlayStateSize], PsgPlay& s) {
  for (int ch = 0; ch < 3; ++ch)
    s.period[ch] = static_cast<uint16_t>(in[2 * ch] | in[2 * ch + 1] << 8);
  for (int ch = 0; ch < 4; ++ch) s.atten[ch] = in[6 + ch];
  s.noise_ctrl = in[10];
  s.latch = in[11];
  s.lfsr = static_cast<uint16_t>(in[12] | in[13] << 8);
  for (int ch = 0; ch < 4; ++ch) {
    s.out[ch] = (in[14] >> ch) & 1;
    const int32_t n = get32(in + 16 + 4 * ch);
    s.next[ch] = n == -1 ? kSynthNever : n;
  }
  s.now = 0;
}

void psg_play_from_model() {
  psg_play_reset();
  PsgPlay& p = psg_play;
  for (int ch = 0; ch < 3; ++ch) {
    // The model's value is 131072 / (N + 1); take the period it came from.
    const int32_t f = psg.freq[ch];
    p.period[ch] =
        f > 0 ? static_cast<uint16_t>(131072 / f - 1 > 0x3FF ? 0x3FF : 131072 / f - 1) : 0;
    if (p.period[ch] != 0) p.next[ch] = half_period(ch);
  }
  for (int ch = 0; ch < 4; ++ch) {
    const int32_t v = psg.volume[ch];
    p.atten[ch] = static_cast<uint8_t>(v >= 0 && v <= 240 ? 15 - v / 16 : 15);
  }
  p.noise_ctrl = static_cast<uint8_t>(kWhiteNoise | (psg.noise_mode & 3));
  p.latch = psg.tone_latch;
  if (noise_by_tone2()) p.next[kNoiseChannel] = kSynthNever;
}
