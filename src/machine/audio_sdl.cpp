// Placeholder until the audio output lands.
#include "machine/audio.h"

int open_audio() { return 0; }
void audio_pause() {}
void audio_resume() {}
void close_audio() {}
