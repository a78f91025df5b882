// Audio device through the display library (SDL 1.2): 44100 Hz, signed
// 16-bit little-endian, stereo, 1024-frame buffers, audio_mix as callback.
//
// The device is opened without asking for the granted format back, so the
// library converts when the hardware wants another format, rate or buffer
// size (the handheld's OSS driver may). Pause, resume and close are harmless
// on a device that never opened.
//
// snd_enable: the settings record is written on the main thread only, and
// the mixer never reads it; it reads its own atomic copy, which only
// audio_set_enabled writes. The setting changes only inside the menus, which
// pause the device and call audio_resume when they return, so audio_resume
// (and open_audio, for the start) publishes the setting before deciding
// whether to play.
#include <SDL.h>

#include <cstdio>

#include "app/app_state.h"
#include "controls/device.h"
#include "controls/host.h"
#include "machine/audio.h"

int open_audio() {
  SDL_AudioSpec wanted{};
  wanted.freq = kAudioRate;
  wanted.format = AUDIO_S16LSB;
  wanted.channels = 2;
  wanted.samples = kAudioFrames;
  wanted.callback = audio_mix;
  wanted.userdata = nullptr;

  audio_set_enabled(app.settings.snd_enable);
  // Without this the message could carry the text of an older, unrelated
  // error: SDL_OpenAudio does not always set one when it fails.
  SDL_ClearError();
  if (SDL_OpenAudio(&wanted, nullptr) < 0) {
    std::fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
    return 0;
  }
  audio_set_ready(1);
  host_delay(1000);
  SDL_PauseAudio(0);
  apply_volume();
  return 1;
}

void audio_pause() { SDL_PauseAudio(1); }

void audio_resume() {
  audio_set_enabled(app.settings.snd_enable);
  if (app.settings.snd_enable) SDL_PauseAudio(0);
}

void close_audio() {
  SDL_CloseAudio();
  audio_set_ready(0);
}
