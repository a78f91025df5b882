// SN76489 sound chip model.
//
// Three square-wave tone channels (0-2) and one noise channel (3), programmed
// by single bytes that the processor writes to ports 0xE0-0xFF (psg_write
// from z80_out). The model keeps a frequency value and a volume per channel
// and reports changes to the audio output through the change callback
// (set_channel); it produces no samples itself. The machine runs it in
// collecting mode: changes are gathered during a frame and handed over at the
// frame end (psg_sync(2)), so a channel written several times in one frame is
// reported once with its last values.
//
// Every byte also goes, with its T-state in the frame, to the chip's playing
// model (psg_play.cpp), which makes the sound; this register model's values
// are the channel view reported to the audio output.
//
// Known deviations of the reported values from the hardware: volumes are
// linear ((15 - a) * 16) instead of 2 dB steps; white and periodic noise
// are one rate; the frequency value 131072 / (N + 1) is this model's own unit
// (see audio_pitch.cpp) and tones above the audible limit report 0.
// Reset leaves the noise channel silent with rate 0 recorded; a noise
// control byte that selects rate 0 right after reset still sets the rate-0
// value (see write_noise_control).
#include "machine/psg.h"

#include "machine/audio.h"
#include "machine/audio_synth.h"
#include "machine/psg_play.h"
#include "z80/bytes.h"

PsgState psg;

namespace {

// Noise rates 0-2 as frequency values; rate 3 follows tone channel 2.
constexpr int32_t kNoiseRateValue[3] = {20000, 10000, 5000};

void report(int channel) {
  if (psg.deferred == 0) {
    if (psg.on_change) psg.on_change(channel, psg.freq[channel], psg.volume[channel]);
  } else {
    psg.changed = static_cast<uint8_t>(psg.changed | (1u << channel));
  }
}

void write_volume(uint8_t v) {
  const int channel = (v - 0x90) >> 5;
  const int32_t volume = ((~v) & 0x0F) * 16;
  if (volume == psg.volume[channel]) return;
  psg.volume[channel] = volume;
  report(channel);
}

void write_noise_control(uint8_t v) {
  const int rate = v & 3;  // bit 2 (white/periodic) is not modelled
  const int32_t value = rate == 3 ? psg.freq[2] : kNoiseRateValue[rate];
  // Nothing changes when the rate is already current and the channel already
  // holds its value. Comparing the value as well as the rate matters only
  // right after reset, where rate 0 is recorded but the channel is silent:
  // a game that selects rate 0 first must still hear its noise.
  if (rate == psg.noise_mode && value == psg.freq[3]) return;
  psg.noise_mode = static_cast<uint8_t>(rate);
  psg.freq[3] = value;
  report(3);
}

void write_tone_data(uint8_t v) {
  if (psg.tone_latch == 0) return;
  const int channel = (psg.tone_latch - 0x80) >> 5;
  const int period = ((v & 0x3F) << 4) | (psg.tone_latch & 0x0F);
  const int32_t f = psg_tone_value(period);
  if (f == psg.freq[channel]) return;
  if (channel == 2 && psg.noise_mode == 3) {
    psg.freq[3] = f;
    report(3);
  }
  psg.freq[channel] = f;
  report(channel);
}

bool is_tone_latch(uint8_t v) {
  const int kind = v & 0xF0;
  return kind == 0x80 || kind == 0xA0 || kind == 0xC0;
}

}  // namespace

void psg_write(uint8_t v) {
  psg_play_write(synth_now(), v);
  switch (v & 0xF0) {
    case 0x80:
    case 0xA0:
    case 0xC0:
      psg.tone_latch = v;
      break;
    case 0x90:
    case 0xB0:
    case 0xD0:
    case 0xF0:
      write_volume(v);
      break;
    case 0xE0:
      write_noise_control(v);
      break;
    default:  // bit 7 clear: data byte for the last latched tone channel
      write_tone_data(v);
      break;
  }
}

void psg_sync(int mode) {
  if (psg.deferred != 0) {
    for (int channel = 0; channel < 4; ++channel) {
      if ((psg.changed & (1u << channel)) && psg.on_change)
        psg.on_change(channel, psg.freq[channel], psg.volume[channel]);
    }
  }
  psg.changed = 0;
  if (mode != 2) psg.deferred = mode;
}

void psg_reset(PsgChangeCallback on_change) {
  psg.on_change = on_change;
  for (int i = 0; i < 4; ++i) {
    psg.freq[i] = 0;
    psg.volume[i] = 0;
  }
  psg.deferred = 0;
  psg.changed = 0;
  psg.tone_latch = 0;
  psg.noise_mode = 0;
  reset_audio_channels();
}

// Image layout: the kPsgImage offsets (psg.h). The callback reference is
// always written as 0: a pointer means nothing in a file.
void psg_serialise(const PsgState& s, uint8_t out[kPsgStateSize]) {
  put_le32(out + kPsgImageReserved0, static_cast<uint32_t>(s.reserved0));
  for (int i = 0; i < 4; ++i)
    put_le32(out + kPsgImageFreq + 4 * i, static_cast<uint32_t>(s.freq[i]));
  for (int i = 0; i < 4; ++i)
    put_le32(out + kPsgImageVolume + 4 * i, static_cast<uint32_t>(s.volume[i]));
  put_le32(out + kPsgImageDeferred, static_cast<uint32_t>(s.deferred));
  out[kPsgImageNoiseMode] = s.noise_mode;
  out[kPsgImageToneLatch] = s.tone_latch;
  out[kPsgImageChanged] = s.changed;
  out[kPsgImageReserved43] = s.reserved43;
  put_le32(out + kPsgImageCallback, 0);
}

// The reserved fields and the callback reference carry nothing and are not
// read back; the callback stays the one the record already holds. A latch
// byte that is not a tone latch (a damaged file) reads as no latch, since the
// data byte takes its channel number from it.
void psg_deserialise(const uint8_t in[kPsgStateSize], PsgState& s) {
  for (int i = 0; i < 4; ++i) s.freq[i] = get_le32_signed(in + kPsgImageFreq + 4 * i);
  for (int i = 0; i < 4; ++i) s.volume[i] = get_le32_signed(in + kPsgImageVolume + 4 * i);
  s.deferred = get_le32_signed(in + kPsgImageDeferred);
  s.noise_mode = in[kPsgImageNoiseMode];
  s.tone_latch = is_tone_latch(in[kPsgImageToneLatch]) ? in[kPsgImageToneLatch] : 0;
  s.changed = in[kPsgImageChanged];
}
