// The orderly end of the program and the at-exit handler.
#include "shell/shutdown.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "audio/audio_device.h"
#include "controls/device.h"
#include "machine/audio.h"

void quit_program(int status) {
  close_audio();
  SDL_Quit();
  std::exit(status);
}

void exit_cleanup() {
  std::fclose(stdout);
  std::fclose(stderr);
  close_device();
}
