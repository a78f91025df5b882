// Fuzz target: the cartridge loaders. The bytes are tried as a plain image
// file and as a ".zip" archive (entry search, entry read, whole load).
#include <cstring>

#include "fuzz/fuzz_file.h"
#include "machine/cartridge.h"
#include "machine/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = alloc_machine();
  if (!ready) __builtin_trap();
  std::string image = fuzz_file("cart.rom", data, size);
  load_cartridge_file(image.c_str());

  std::string archive = fuzz_file("cart.zip", data, size);
  if (const char* entry = find_archive_entry(archive.c_str(), "rom.col")) {
    size_t got = 0;
    uint8_t* bytes = read_archive_entry(archive.c_str(), entry, &got);
    if (bytes && got > kArchiveReadLimit) __builtin_trap();
    std::free(bytes);
  }
  load_cartridge(archive.c_str(), 1);
  return 0;
}
