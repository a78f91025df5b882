// The orderly end of the program and the at-exit handler.
#include "shell/shutdown.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "audio/audio_device.h"
#include "controls/device.h"
#include "machine/audio.h"

namespace {
void (*quit_saver)() = nullptr;
}  // namespace

void set_quit_saver(void (*saver)()) { quit_saver = saver; }

void quit_program(int status) {
  // Once: a saver that ends up here again (a quit event while it shows a
  // message) does not run twice.
  if (void (*saver)() = quit_saver) {
    quit_saver = nullptr;
    saver();
  }
  close_audio();
  SDL_Quit();
  std::exit(status);
}

void exit_cleanup() {
  std::fclose(stdout);
  std::fclose(stderr);
  close_device();
}
