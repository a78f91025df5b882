// BIOS and cartridge images: the 8 KB BIOS at 0x0000 and cartridges of up
// to 32 KB at 0x8000, from plain files or from ".zip" archives.
//
// A load never clears the cartridge area first: a shorter image leaves the
// previous cartridge's bytes behind it, as does a failed load after the
// header was read.
#include "machine/cartridge.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "machine/machine_hooks.h"
#include "machine/memory.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool is_signature(const uint8_t* p) {
  return (p[0] == 0x55 && p[1] == 0xAA) || (p[0] == 0xAA && p[1] == 0x55);
}

void set_game(const char* path) {
  if (machine_hooks.set_game) machine_hooks.set_game(path);
}

int load_from_archive(const char* path) {
  const char* entry = find_archive_entry(path, "rom.col");
  if (!entry) return 1;
  size_t size = 0;
  uint8_t* data = read_archive_entry(path, entry, &size);
  if (!data) return 1;
  int result = 1;
  if (size > static_cast<size_t>(kCartridgeMin)) {
    machine_memory[0x8000] = data[0];
    machine_memory[0x8001] = data[1];
    if (is_signature(data)) {
      size_t rest = size - 2;
      if (rest > kCartridgeMax - 2) rest = kCartridgeMax - 2;
      std::memcpy(machine_memory + 0x8002, data + 2, rest);
      result = 0;
    }
  }
  std::free(data);
  return result;
}

}  // namespace

int load_bios(const char* path) {
  File f(std::fopen(path, "rb"));
  if (!f) return 0;
  return std::fread(machine_memory, 1, kBiosSize, f.get()) == kBiosSize ? 1 : 0;
}

int load_cartridge_file(const char* path) {
  File f(std::fopen(path, "rb"));
  if (!f) return 0;
  uint8_t* cart = machine_memory + 0x8000;
  if (std::fread(cart, 1, 2, f.get()) != 2) return 0;
  if (!is_signature(cart)) return 0;
  size_t got = std::fread(cart + 2, 1, kCartridgeMax - 2, f.get());
  return got + 2 < static_cast<size_t>(kCartridgeMin) ? 0 : 1;
}

int load_cartridge(const char* path, int from_archive) {
  if (from_archive) {
    if (load_from_archive(path) != 0) return 1;
  } else if (!load_cartridge_file(path)) {
    return 1;
  }
  // The name, and with it the slots and the game's files, follow only a
  // load that worked: after a failed one the running game keeps its own.
  set_game(path);
  machine_reset();
  if (machine_hooks.load_game_files) machine_hooks.load_game_files();
  return 0;
}
