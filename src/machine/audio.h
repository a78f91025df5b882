// Audio output: four oscillators (three square waves, one noise source)
// mixed into the display library's 44100 Hz stereo stream on its audio thread.
#pragma once

#include <cstdint>

// Main thread.
void set_channel(int channel, int freq, int volume);  // the sound chip's change callback
void reset_audio_channels();                          // new noise table, channels silent
void audio_set_enabled(int enabled);                  // the mixer's copy of snd_enable

// Audio thread: fills len bytes of signed 16-bit little-endian stereo.
void audio_mix(void* userdata, uint8_t* stream, int len);

// Device (audio_sdl.cpp, needs the display library).
int open_audio();
void audio_pause();
void audio_resume();
void close_audio();
