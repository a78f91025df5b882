// Audio output: four oscillators (three square waves, one noise source)
// mixed into the display library's 44100 Hz stereo stream on its audio thread.
//
// A tone channel sounds at the chip's pitch for the period its frequency
// value (the sound chip model's unit) came from, and the noise table is
// read at the chip's shift rate (audio_pitch.cpp). A tone phase covers one
// square period in the full 32 bits (the top 6 bits index the wave); the
// noise phase covers the whole table (the top 15 bits index it).
#pragma once

#include <cstdint>

constexpr int kAudioRate = 44100;       // sample frames per second
constexpr int kAudioFrames = 1024;      // sample frames per device buffer
constexpr int kNoiseTableSize = 32768;  // entries of the noise table
constexpr int kToneIndexShift = 26;     // phase >> 26: square-wave entry 0..63
constexpr int kNoiseIndexShift = 17;    // phase >> 17: noise-table entry 0..32767
// A noise step is a tone step of the same rate scaled from one square
// period (2^32) to one table entry (2^17).
constexpr int kToneToNoiseShift = 32 - kNoiseIndexShift;

// Phase steps per sample frame for the chip model's frequency values.
int32_t tone_step_for_value(int value);
int32_t noise_step_for_value(int value);

// Main thread.
void set_channel(int channel, int freq, int volume);  // the sound chip's change callback
void reset_audio_channels();                          // new noise table, channels silent
void audio_set_enabled(int enabled);                  // the mixer's copy of snd_enable
void audio_set_ready(int ready);                      // the device is open (audio_sdl.cpp)

// Audio thread: fills len bytes of signed 16-bit little-endian stereo.
void audio_mix(void* userdata, uint8_t* stream, int len);

// Inspection for tests and tools, main thread, while no callback runs.
int16_t audio_noise_entry(int index);  // entry of the current noise table
uint32_t audio_noise_shift();          // the noise shift register
uint32_t audio_phase(int channel);     // oscillator phase
int32_t audio_step(int channel);
int32_t audio_level(int channel);
