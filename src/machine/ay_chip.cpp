// AY-3-8910 sound chip, as the Super Game Module carries it.
//
// Models: sixteen registers kept with the data sheet's bit masks (so they
// read back masked), three tone channels (f = clock / (16 TP), TP 12-bit,
// 0 acting as 1), one noise generator shared by the channels (a 17-bit shift
// register, new bit = bit 0 XOR bit 3, output bit 0, clocked at
// clock / (16 NP), NP 5-bit, 0 acting as 1), the mixer register (active low:
// bits 0-2 enable tone, bits 3-5 noise on channels A-C; a channel with both
// off holds its output high, so its level still sounds as a constant), the
// fixed levels and the envelope (16 shapes; one 16-step ramp lasts
// 256 x EP clocks, EP 16-bit, 0 acting as 1). Levels follow the measured
// logarithmic curve (about 3 dB a step), scaled so that level 15 equals the
// console chip's loudest tone.
// The chip runs at 1.7897725 MHz, half the processor's clock, so in
// processor T-states a tone half period is 16 TP, a noise clock 32 NP and an
// envelope step 32 EP.
// Ports (memory.cpp): 0x50 register select, 0x51 write, 0x52 read.
//
// Known deviations and choices:
// - A new tone, noise or envelope period takes effect at once when it ends
//   the running count earlier (the counters count up to the period);
//   rewriting the same period leaves the phase alone.
// - A write to the shape register restarts the envelope.
// - The I/O ports are not connected: registers 14 and 15 read back what was
//   written. A register number above 15 selects register (number AND 15).
// - While no sounding channel listens to the noise, the noise register
//   stands still (its counter keeps its phase). This only shifts where in the
//   pseudo-random sequence the noise resumes.
// - Outputs are bipolar (+level / -level) around zero.
#include "machine/ay_chip.h"

#include "machine/audio_synth.h"

AyChip ay;

const int32_t kAyLevel[16] = {0,   27,   81,   136,  244,  326,  488,  787,
                              950, 1547, 2144, 2849, 3772, 4776, 6187, 7679};

namespace {

constexpr int kToneClocks = 16;      // T-states per tone period count
constexpr int kNoiseClocks = 32;     // per noise period count
constexpr int kEnvelopeClocks = 32;  // per envelope period count, one step
constexpr uint8_t kMixer = 7;
constexpr uint8_t kUseEnvelope = 0x10;
constexpr uint8_t kContinue = 0x08, kAttack = 0x04, kAlternate = 0x02, kHold = 0x01;
constexpr uint32_t kNoiseSeed = 1;
constexpr int32_t kMaxInterval = 32 * 65536;  // the longest envelope step
// ay_run plays in pieces of at most this many T-states (a frame is one or
// two), so a piece's noise changes fit a fixed list.
constexpr int kPieceShifts = 2048;
constexpr int32_t kPieceLength = kNoiseClocks * kPieceShifts;

int32_t tone_half(int ch) {
  const int tp = ay.reg[2 * ch] | (ay.reg[2 * ch + 1] & 0x0F) << 8;
  return kToneClocks * (tp == 0 ? 1 : tp);
}
int32_t noise_interval() {
  const int np = ay.reg[6] & 0x1F;
  return kNoiseClocks * (np == 0 ? 1 : np);
}
int32_t env_interval() {
  const int ep = ay.reg[11] | ay.reg[12] << 8;
  return kEnvelopeClocks * (ep == 0 ? 1 : ep);
}

void refresh_amplitudes() {
  for (int ch = 0; ch < 3; ++ch) {
    const uint8_t v = ay.reg[8 + ch];
    ay.amp[ch] = kAyLevel[(v & kUseEnvelope) ? ay_envelope_level() : (v & 0x0F)];
  }
}

void refresh_caches() {
  for (int ch = 0; ch < 3; ++ch) {
    ay.half[ch] = tone_half(ch);
    ay.tone_off[ch] = (ay.reg[kMixer] >> ch) & 1;
    ay.noise_off[ch] = (ay.reg[kMixer] >> (3 + ch)) & 1;
  }
  ay.noise_clock = noise_interval();
  ay.env_clock = env_interval();
  refresh_amplitudes();
}

inline int32_t contribution(int ch) {
  const unsigned on = (ay.tone_out[ch] | ay.tone_off[ch]) & ((ay.lfsr & 1) | ay.noise_off[ch]);
  return on ? ay.amp[ch] : -ay.amp[ch];
}

inline void update(int ch, int32_t t) {
  const int32_t now = contribution(ch);
  if (now != ay.out[ch]) {
    synth_step(t, now - ay.out[ch]);
    ay.out[ch] = now;
  }
}

bool sounding(int ch) {
  const uint8_t v = ay.reg[8 + ch];
  return (v & kUseEnvelope) || (v & 0x0F) != 0;
}
bool tone_heard(int ch) { return !ay.tone_off[ch] && sounding(ch); }
// Channels whose output follows the noise (bit n: channel n).
unsigned noise_listeners() {
  unsigned m = 0;
  for (int ch = 0; ch < 3; ++ch)
    if (!ay.noise_off[ch] && sounding(ch)) m |= 1u << ch;
  return m;
}
unsigned envelope_listeners() {
  unsigned m = 0;
  for (int ch = 0; ch < 3; ++ch)
    if (ay.reg[8 + ch] & kUseEnvelope) m |= 1u << ch;
  return m;
}

// The envelope after `steps` more steps.
void envelope_advance(uint32_t steps) {
  if (ay.env_holding || steps == 0) return;
  const uint8_t shape = ay.reg[13];
  const uint32_t total = ay.env_step + steps;
  if (total < 16) {
    ay.env_step = static_cast<uint8_t>(total);
    return;
  }
  if ((shape & kContinue) && !(shape & kHold)) {  // repeating ramps
    const uint32_t ramps = total / 16;
    ay.env_step = static_cast<uint8_t>(total % 16);
    if ((shape & kAlternate) && (ramps & 1)) ay.env_attack ^= 1;
    return;
  }
  // The first ramp has ended and the envelope holds: at 0 without continue,
  // else at the ramp's last level, inverted by alternate.
  int held = 0;
  if (shape & kContinue) {
    held = ay.env_attack ? 15 : 0;
    if (shape & kAlternate) held ^= 15;
  }
  ay.env_holding = 1;
  ay.env_attack = 1;
  ay.env_step = static_cast<uint8_t>(held);
}

// One channel's output while its amplitude stays: the tone's edges (if
// heard) merged with the noise's changes (if it listens), each change of
// the product a step of twice the amplitude. Steps at the same T-state add
// up to the same entries whatever their order, so each channel can run on
// its own.
struct ChannelRun {
  int32_t next_tone;     // kSynthNever when the tone is not heard
  int32_t level;         // the channel's output now
  uint32_t edge;         // index of the next noise change
  uint8_t tone, noise;   // the two factors of the output (1 when unused)
  const int32_t* edges;  // noise changes, kSynthNever after the last
};

// Noise changes of the current piece (kSynthNever after the last), and an
// empty list for channels that do not listen.
int32_t noise_edges[kPieceShifts + 1];
const int32_t kNoEdges[1] = {kSynthNever};

void run_channel(ChannelRun& r, int ch, int32_t end) {
  const int32_t half = ay.half[ch];
  const int32_t* edges = r.edges;
  int32_t tone_t = r.next_tone;
  uint32_t i = r.edge;
  int32_t level = r.level;
  uint8_t tone = r.tone, noise = r.noise;
  for (;;) {
    const int32_t noise_t = edges[i];
    if (tone_t <= noise_t) {
      if (tone_t >= end) break;
      tone ^= 1;
      if (noise) {
        level = -level;
        if (level) synth_step(tone_t, 2 * level);
      }
      tone_t += half;
    } else {
      if (noise_t >= end) break;
      noise ^= 1;
      ++i;
      if (tone) {
        level = -level;
        if (level) synth_step(noise_t, 2 * level);
      }
    }
  }
  r.next_tone = tone_t;
  r.edge = i;
  r.level = level;
  r.tone = tone;
  r.noise = noise;
}

// The noise register's shifts before `end`, keeping the times at which its
// output changes. The register holds the next 17 outputs (bit k is the
// output after k shifts, bit 0 the present one) and each new bit is the
// XOR of bits 0 and 3, so up to 14 shifts are made at once: their new bits
// are (r XOR r >> 3) AND 0x3FFF, and bit k of r XOR r >> 1 marks a change
// at the (k + 1)th shift.
constexpr int kNoiseBlock = 14;

void run_noise(int32_t end) {
  uint32_t lfsr = ay.lfsr;
  int32_t t = ay.next_noise;
  const int32_t clock = ay.noise_clock;
  int n = 0;
  int32_t shifts = t < end ? (end - t + clock - 1) / clock : 0;
  while (shifts > 0) {
    const int m = shifts < kNoiseBlock ? static_cast<int>(shifts) : kNoiseBlock;
    const uint32_t mask = (1u << m) - 1;
    uint32_t changes = (lfsr ^ (lfsr >> 1)) & mask;
    const uint32_t fresh = (lfsr ^ (lfsr >> 3)) & mask;
    lfsr = (lfsr >> m) | (fresh << (17 - m));
    while (changes) {
      const int k = __builtin_ctz(changes);
      noise_edges[n++] = t + k * clock;
      changes &= changes - 1;
    }
    t += m * clock;
    shifts -= m;
  }
  noise_edges[n] = kSynthNever;
  ay.lfsr = lfsr;
  ay.next_noise = t;
}

// What nobody hears (bit n of `heard`: tone n is heard; `noise`, `env`:
// their listeners) keeps its phase up to `end` without a step per event.
void keep_phase(int32_t end, unsigned heard, unsigned noise, unsigned env) {
  for (int ch = 0; ch < 3; ++ch) {
    if (((heard >> ch) & 1) || ay.next_tone[ch] >= end) continue;
    const int32_t half = ay.half[ch];
    const int32_t edges = (end - ay.next_tone[ch] + half - 1) / half;
    if (edges & 1) ay.tone_out[ch] ^= 1;
    ay.next_tone[ch] += edges * half;
  }
  if (!noise && ay.next_noise < end) {
    const int32_t n = ay.noise_clock;
    ay.next_noise += (end - ay.next_noise + n - 1) / n * n;
  }
  if (!env && ay.next_env < end) {
    const int32_t n = ay.env_clock;
    const int32_t steps = (end - ay.next_env + n - 1) / n;
    envelope_advance(static_cast<uint32_t>(steps));
    ay.next_env += steps * n;
    refresh_amplitudes();
  }
}

// Plays from ay.now to `end` (at most kPieceLength later). Only what a
// channel hears is played edge by edge; the rest keeps its phase.
void run_piece(int32_t end) {
  // All three levels fixed at 0 (so no envelope either), as in a game that
  // never uses the chip: nothing to hear.
  if ((ay.reg[8] | ay.reg[9] | ay.reg[10]) == 0) {
    keep_phase(end, 0, 0, 0);
    return;
  }
  bool heard[3];
  unsigned heard_mask = 0;
  ChannelRun run[3];
  const unsigned noise = noise_listeners();
  const unsigned env = envelope_listeners();
  const uint8_t noise_now = static_cast<uint8_t>(ay.lfsr & 1);
  if (noise) run_noise(end);
  for (int ch = 0; ch < 3; ++ch) {
    heard[ch] = tone_heard(ch);
    heard_mask |= static_cast<unsigned>(heard[ch]) << ch;
    ChannelRun& r = run[ch];
    r.next_tone = heard[ch] ? ay.next_tone[ch] : kSynthNever;
    r.level = ay.out[ch];
    r.edge = 0;
    r.tone = static_cast<uint8_t>(ay.tone_out[ch] | ay.tone_off[ch]);
    const bool listens = (noise >> ch) & 1;
    r.noise = listens ? noise_now : 1;
    r.edges = listens ? noise_edges : kNoEdges;
    if (!(env & (1u << ch)) && (heard[ch] || listens)) run_channel(r, ch, end);
  }
  if (env) {
    // The envelope's channels change amplitude at each step: they run from
    // step to step.
    for (;;) {
      const int32_t step_at = ay.next_env < end ? ay.next_env : end;
      for (int ch = 0; ch < 3; ++ch)
        if (env & (1u << ch)) run_channel(run[ch], ch, step_at);
      if (step_at == end) break;
      envelope_advance(1);
      ay.next_env += ay.env_clock;
      refresh_amplitudes();
      for (int ch = 0; ch < 3; ++ch) {
        if (!(env & (1u << ch))) continue;
        ChannelRun& r = run[ch];
        const int32_t now = (r.tone & r.noise) ? ay.amp[ch] : -ay.amp[ch];
        if (now != r.level) synth_step(step_at, now - r.level);
        r.level = now;
      }
    }
  }
  for (int ch = 0; ch < 3; ++ch) {
    ay.out[ch] = run[ch].level;
    if (heard[ch]) {
      ay.next_tone[ch] = run[ch].next_tone;
      ay.tone_out[ch] = static_cast<uint8_t>(run[ch].tone);
    }
  }
  keep_phase(end, heard_mask, noise, env);
}

int32_t earlier(int32_t a, int32_t b) { return a < b ? a : b; }

void put32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
int32_t get32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

}  // namespace

int ay_envelope_level() { return ay.env_attack ? ay.env_step : 15 - ay.env_step; }

void ay_reset() {
  ay = AyChip{};
  ay.lfsr = kNoiseSeed;
  ay.env_holding = 1;  // registers 0: shape 0, held at level 0
  ay.env_attack = 1;
  refresh_caches();
  for (int ch = 0; ch < 3; ++ch) ay.next_tone[ch] = ay.half[ch];
  ay.next_noise = ay.noise_clock;
  ay.next_env = ay.env_clock;
  for (int ch = 0; ch < 3; ++ch) ay.out[ch] = contribution(ch);
}

void ay_run(int32_t until) {
  while (ay.now < until) {
    const int32_t end = until - ay.now > kPieceLength ? ay.now + kPieceLength : until;
    run_piece(end);
    ay.now = end;
  }
}

void ay_select(int32_t, uint8_t value) { ay.address = value & 0x0F; }

void ay_write(int32_t t, uint8_t value) {
  ay_run(t);
  if (t < ay.now) t = ay.now;
  const int r = ay.address;
  ay.reg[r] = value & kAyRegisterMask[r];
  refresh_caches();
  switch (r) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
      const int ch = r / 2;
      ay.next_tone[ch] = earlier(ay.next_tone[ch], t + ay.half[ch]);
      break;
    }
    case 6:
      ay.next_noise = earlier(ay.next_noise, t + ay.noise_clock);
      break;
    case 11:
    case 12:
      ay.next_env = earlier(ay.next_env, t + ay.env_clock);
      break;
    case 13:
      ay.env_step = 0;
      ay.env_attack = (value & kAttack) ? 1 : 0;
      ay.env_holding = 0;
      ay.next_env = t + ay.env_clock;
      refresh_amplitudes();
      break;
    default:
      break;
  }
  for (int ch = 0; ch < 3; ++ch) update(ch, t);
}

uint8_t ay_read() { return ay.reg[ay.address]; }

void ay_end_frame(int32_t frame_period) {
  ay_run(frame_period);
  for (int ch = 0; ch < 3; ++ch) ay.next_tone[ch] -= frame_period;
  ay.next_noise -= frame_period;
  ay.next_env -= frame_period;
  ay.now = 0;
}

// Image: 0 registers (16), 16 address, 17 tone flip-flops (bit n: channel n),
// 18 envelope step, 19 envelope rising, 20 envelope holding, 21-23 reserved,
// 24 noise register, 28 next tone edges (3 x 32 bits), 40 next noise clock,
// 44 next envelope step, 48-55 reserved. Times count from the frame start.
void ay_serialise(const AyChip& s, uint8_t out[kAyStateSize]) {
  for (int r = 0; r < kAyRegisters; ++r) out[r] = s.reg[r];
  out[16] = s.address;
  out[17] = static_cast<uint8_t>((s.tone_out[0] & 1) | (s.tone_out[1] & 1) << 1 |
                                 (s.tone_out[2] & 1) << 2);
  out[18] = s.env_step;
  out[19] = s.env_attack;
  out[20] = s.env_holding;
  out[21] = out[22] = out[23] = 0;
  put32(out + 24, static_cast<int32_t>(s.lfsr));
  for (int ch = 0; ch < 3; ++ch) put32(out + 28 + 4 * ch, s.next_tone[ch]);
  put32(out + 40, s.next_noise);
  put32(out + 44, s.next_env);
  for (int i = 48; i < kAyStateSize; ++i) out[i] = 0;
}

bool ay_is_valid(const uint8_t in[kAyStateSize]) {
  for (int r = 0; r < kAyRegisters; ++r)
    if (in[r] & ~kAyRegisterMask[r]) return false;
  if (in[16] >= kAyRegisters || in[17] > 7 || in[18] > 15 || in[19] > 1 || in[20] > 1) return false;
  const uint32_t lfsr = static_cast<uint32_t>(get32(in + 24));
  if (lfsr == 0 || lfsr >= (1u << 17)) return false;  // 0 would never leave 0
  for (int i = 28; i <= 44; i += 4) {
    const int32_t n = get32(in + i);
    if (n < 0 || n > kMaxInterval) return false;
  }
  return true;
}

void ay_deserialise(const uint8_t in[kAyStateSize], AyChip& s) {
  for (int r = 0; r < kAyRegisters; ++r) s.reg[r] = in[r];
  s.address = in[16];
  for (int ch = 0; ch < 3; ++ch) s.tone_out[ch] = (in[17] >> ch) & 1;
  s.env_step = in[18];
  s.env_attack = in[19];
  s.env_holding = in[20];
  s.lfsr = static_cast<uint32_t>(get32(in + 24));
  for (int ch = 0; ch < 3; ++ch) s.next_tone[ch] = get32(in + 28 + 4 * ch);
  s.next_noise = get32(in + 40);
  s.next_env = get32(in + 44);
  s.now = 0;
}

void ay_refresh_outputs() {
  refresh_caches();
  for (int ch = 0; ch < 3; ++ch) ay.out[ch] = contribution(ch);
}

int32_t ay_output_level() { return ay.out[0] + ay.out[1] + ay.out[2]; }
