// The sound device: the display library's audio stream, fed by the mixer
// (machine/audio.h) on its thread.
#pragma once

#include <cstdint>

// snd_enable is the setting of that name: off, the device is opened but
// stays silent. The audio subsystem is started separately from the rest of the display library so
// that a machine without sound still starts; 0 when it failed (open_audio
// then reports why).
int start_audio_subsystem();
int open_audio(int snd_enable);
void audio_pause();
void audio_resume(int snd_enable);
void close_audio();
// Scales count signed 16-bit samples to level percent (0 silent, 100 or
// more unchanged), in place.
void scale_sound(int16_t* samples, int count, int level);
