// Fuzz target: the cartridge loaders. The bytes are tried as a plain image
// file and as a ".zip" archive (entry search, entry read, whole load); and
// tiled into a bank-switched image of 4 to 64 pages (the count from the
// first byte) with its header forced, loaded and read at addresses from
// the input, page selections included.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "machine/cartridge.h"
#include "machine/memory.h"
#include "z80/z80.h"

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

  if (size == 0) return 0;
  const int pages = kBankedPagesMin << (data[0] % 5);  // 4, 8, 16, 32, 64
  std::vector<uint8_t> banked(static_cast<size_t>(pages) * kPageSize);
  for (size_t i = 0; i < banked.size(); ++i) banked[i] = data[i % size];
  banked[banked.size() - kPageSize] = 0xAA;
  banked[banked.size() - kPageSize + 1] = 0x55;
  std::string image_file = fuzz_file("banked.rom", banked.data(), banked.size());
  if (load_cartridge_file(image_file.c_str()) != 1 || cart_banks.pages != pages) __builtin_trap();
  for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
    z80_read(static_cast<uint16_t>(data[i] << 8 | data[i + 1]));
    if (cartridge_page() < 0 || cartridge_page() >= pages) __builtin_trap();
  }
  return 0;
}
