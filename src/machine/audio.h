// Audio output: four oscillators (three square waves, one noise source)
// mixed into the display library's 44100 Hz stereo stream on its audio thread.
//
// A tone channel with frequency value f (the sound chip model's unit) gets
// the phase step f >> 1 per sample frame; one square period is 16384 phase
// units, so it sounds at 44100 * (f >> 1) / 16384 Hz.
#pragma once

#include <cstdint>

constexpr int kAudioRate = 44100;       // sample frames per second
constexpr int kAudioFrames = 1024;      // sample frames per device buffer
constexpr int kNoiseTableSize = 32768;  // entries of the noise table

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

// Device (audio_sdl.cpp, needs the display library).
int open_audio();
void audio_pause();
void audio_resume();
void close_audio();
