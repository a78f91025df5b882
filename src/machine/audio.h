// Audio output: the frame's samples, made by the sound chips' playing
// models on the main thread at each frame end (audio_frame.cpp), go into a
// ring that the display library's audio thread copies out (audio_mix) into
// its 44100 Hz signed 16-bit stereo stream.
//
// The register model's change callback (set_channel) still receives each
// channel's frequency value and volume at frame ends; it keeps them as the
// channel view (a step at the chip's pitch and a level, see audio_pitch.cpp)
// for tools and tests. The sound itself follows every port write at its
// emulated time.
#pragma once

#include <cstdint>

constexpr int kAudioRate = 44100;  // sample frames per second
constexpr int kAudioFrames = 512;  // sample frames per device buffer
constexpr int kRingSize = 8192;    // samples the ring holds (a power of 2)
// The fill level the drift steering holds the ring at, measured after each
// frame's samples went in: one device buffer plus most of a frame ahead.
constexpr int kRingTarget = 1280;
// The steering's limit in millionths of the sample rate (0.5 %).
constexpr int kSteerLimitPpm = 5000;
// Samples over which the output fades in after a start and out at a stop.
constexpr int kFadeSamples = 64;

// Channel view: phase steps per sample frame for the chip model's values.
int32_t tone_step_for_value(int value);
int32_t noise_step_for_value(int value);
constexpr int kToneToNoiseShift = 15;  // a noise step in 2^-17 of one register shift

// Main thread.
void set_channel(int channel, int freq, int volume);  // the sound chip's change callback
// The chips' playing models and the frame's samples restart silent; the
// channel view goes silent.
void reset_audio_channels();
void audio_set_enabled(int enabled);  // the mixer's copy of snd_enable
void audio_set_ready(int ready);      // the device is open (audio_sdl.cpp)
// The emulation stops (a menu opens): the output fades out and then stays
// silent, and what the ring holds is dropped. audio_start lets it play again
// once the emulation has filled the ring.
void audio_stop();
void audio_start();
// After audio_stop: non-zero once a callback has finished the fade.
int audio_faded_out();

// Frame end (main thread): plays both chips to the end of the frame, makes
// its samples, puts them into the ring and steers the next frame's count.
void audio_frame_end();
// The samples the last frame end made (mono), for tests and tools.
int audio_frame_samples(const int16_t** samples);
// After a state load: the output level from the restored chips.
void audio_resync();

// The ring, for tests of the hand-over.
int audio_ring_fill();       // samples waiting
bool audio_ring_playing();   // the reader plays (from the target fill until an underrun)
bool audio_ring_playing();   // the reader plays (not before the target fill, nor after an underrun)
int32_t audio_steer_ppm();   // the present steering
void audio_ring_clear();     // main thread, while no callback runs
uint32_t audio_underruns();  // callbacks that found too few samples while playing

// Audio thread: fills len bytes of signed 16-bit little-endian stereo.
void audio_mix(void* userdata, uint8_t* stream, int len);

// Channel view for tests, main thread.
int32_t audio_step(int channel);
int32_t audio_level(int channel);
