// Fuzz target: the picture check and the PNG reader, on a surface of a
// thumbnail's size.
#include <SDL.h>

#include "draw/picture_check.h"
#include "draw/png_io.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SDL_Surface* target =
      SDL_CreateRGBSurface(SDL_SWSURFACE, 136, 104, 16, 0xF800, 0x07E0, 0x001F, 0);
  if (!target) __builtin_trap();
  std::string path = fuzz_file("picture.png", data, size);
  png_file_is_sane(path.c_str());
  read_png_into(target, path.c_str());
  return 0;
}
