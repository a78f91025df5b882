// Audio device through the display library (SDL 1.2): 44100 Hz, signed
// 16-bit little-endian, stereo, 512-frame buffers (a short wait from the
// frame's samples to the speaker), audio_mix as callback.
//
// The device is opened without asking for the granted format back, so the
// library converts when the hardware wants another format, rate or buffer
// size (the handheld's OSS driver may). Pause, resume and close are harmless
// on a device that never opened.
//
// snd_enable is handed in by the caller (this layer does not read the
// settings record); the mixer reads its own atomic copy, which only
// audio_set_enabled writes. The setting changes only inside the menus, which
// pause the device and call audio_resume when they return, so audio_resume
// (and open_audio, for the start) publishes the setting before deciding
// whether to play.
//
// Pausing first lets the mixer fade the sound out (it stops taking samples
// and fades the last one to silence), waiting a few buffers' time at most,
// so that opening a menu does not click; resuming starts the mixer again,
// which fades in once the game has filled its ring.
//
// Why the device could not be opened: SDL_OpenAudio on a subsystem that
// found no driver fails without a reason of its own, so the reason the
// subsystem's start gave is kept and printed instead.
#include <SDL.h>

#include <cstdio>

#include "audio/audio_device.h"
#include "controls/device.h"
#include "controls/host.h"
#include "machine/audio.h"

namespace {

char subsystem_failure[256];  // the audio subsystem's start-up error, or empty
bool device_open = false;
constexpr int kFadeWaitMs = 5;
constexpr int kFadeWaits = 12;  // a few buffers' time

// The mixer's output at the volume's level (a desktop has no hardware mixer
// for it to drive).
void play(void* userdata, uint8_t* stream, int len) {
  audio_mix(userdata, stream, len);
  scale_sound(reinterpret_cast<int16_t*>(stream), len / 2, software_volume());
}

}  // namespace

void scale_sound(int16_t* samples, int count, int level) {
  if (level >= 100) return;
  if (level < 0) level = 0;
  for (int i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(samples[i] * level / 100);
}

// The library reports success even when no audio driver could be started
// (it leaves the reason as its error text and has no driver), so the
// driver's name is what tells.
int start_audio_subsystem() {
  subsystem_failure[0] = '\0';
  SDL_ClearError();
  char driver[64];
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
      SDL_AudioDriverName(driver, sizeof driver) != nullptr)
    return 1;
  std::snprintf(subsystem_failure, sizeof subsystem_failure, "%s", SDL_GetError());
  SDL_QuitSubSystem(SDL_INIT_AUDIO);  // a later start tries again
  if (subsystem_failure[0] == '\0')
    std::snprintf(subsystem_failure, sizeof subsystem_failure, "no audio driver could be started");
  return 0;
}

int open_audio(int snd_enable) {
  SDL_AudioSpec wanted{};
  wanted.freq = kAudioRate;
  wanted.format = AUDIO_S16LSB;
  wanted.channels = 2;
  wanted.samples = kAudioFrames;
  wanted.callback = play;
  wanted.userdata = nullptr;

  audio_set_enabled(snd_enable);
  if (subsystem_failure[0] != '\0') {
    std::fprintf(stderr, "Couldn't open audio: %s\n", subsystem_failure);
    return 0;
  }
  // Without this the message could carry the text of an older, unrelated
  // error: SDL_OpenAudio does not always set one when it fails.
  SDL_ClearError();
  if (SDL_OpenAudio(&wanted, nullptr) < 0) {
    std::fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
    return 0;
  }
  audio_set_ready(1);
  audio_start();
  device_open = true;
  host_delay(1000);
  SDL_PauseAudio(0);
  apply_volume();
  return 1;
}

void audio_pause() {
  audio_stop();
  if (device_open && SDL_GetAudioStatus() == SDL_AUDIO_PLAYING)
    for (int i = 0; i < kFadeWaits && !audio_faded_out(); ++i) host_delay(kFadeWaitMs);
  SDL_PauseAudio(1);
}

void audio_resume(int snd_enable) {
  audio_set_enabled(snd_enable);
  audio_start();
  if (snd_enable) SDL_PauseAudio(0);
}

void close_audio() {
  SDL_CloseAudio();
  audio_set_ready(0);
  device_open = false;
}
