// Placeholder until the audio output lands.
#include "machine/audio.h"

void set_channel(int, int, int) {}
void reset_audio_channels() {}
void audio_set_enabled(int) {}
void audio_mix(void*, uint8_t* stream, int len) {
  for (int i = 0; i < len; ++i) stream[i] = 0;
}
