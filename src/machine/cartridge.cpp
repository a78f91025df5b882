// BIOS and cartridge images: the 8 KB BIOS at 0x0000, and cartridges from
// plain files or from ".zip" archive entries:
//
// - 32 KB or less: a plain cartridge at 0x8000, its header (0x55 0xAA or
//   0xAA 0x55) at the start. From 4096 bytes up a load never clears the
//   cartridge area first: a shorter image leaves the previous cartridge's
//   bytes behind it, as does a failed load after the header was read. An
//   image under 4096 bytes loads when its header is whole up to the start
//   address and that address lies inside the image; the cartridge area
//   above it reads 0xFF.
// - 64 KB, 128 KB, 256 KB, 512 KB or 1 MB whose last 16 KB page starts with
//   the header: a bank-switched cartridge (memory.h); nothing changes when
//   such an image is refused.
// - Anything else is refused, with the reason in cartridge_last_error().
//   Over 32 KB the size must be a power of two of 16 KB pages, since the
//   page is chosen by the address bits (page AND (pages - 1)).
#include "machine/cartridge.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "z80/bytes.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

CartError last_error = CartError::kNone;

// The header up to and including the start address (0x800A-0x800B).
constexpr size_t kHeaderThroughStart = 12;
constexpr int kStartAddressOffset = 10;

bool is_signature(const uint8_t* p) {
  return (p[0] == 0x55 && p[1] == 0xAA) || (p[0] == 0xAA && p[1] == 0x55);
}

void set_game(const char* path) {
  if (machine_hooks.set_game) machine_hooks.set_game(path);
}

bool is_page_count(size_t pages) {
  return pages >= static_cast<size_t>(kBankedPagesMin) &&
         pages <= static_cast<size_t>(kBankedPagesMax) && (pages & (pages - 1)) == 0;
}

// A small image's header is whole through its start address, which lies
// inside the image.
bool small_header_is_whole(const uint8_t* data, size_t size) {
  if (size < kHeaderThroughStart) return false;
  const uint16_t start = get_le16(data + kStartAddressOffset);
  return start >= 0x8000 && start - 0x8000u < size;
}

// An image of up to 32 KB at 0x8000, writing as the loader always has: the
// two header bytes first (they stay written when they are no signature),
// then the rest.
bool place_plain(const uint8_t* data, size_t size) {
  uint8_t* cart = machine_memory + 0x8000;
  if (size < 2) return (last_error = CartError::kTooShort, false);
  cart[0] = data[0];
  cart[1] = data[1];
  if (!is_signature(data)) return (last_error = CartError::kNoHeader, false);
  std::memcpy(cart + 2, data + 2, size - 2);
  if (size < static_cast<size_t>(kCartridgeMin)) {
    if (!small_header_is_whole(data, size)) return (last_error = CartError::kTooShort, false);
    std::memset(cart + size, 0xFF, kCartridgeMax - size);
  }
  set_plain_cartridge();
  return true;
}

// Takes data (malloc'd, size bytes) whatever the outcome.
bool install_image(uint8_t* data, size_t size) {
  last_error = CartError::kNone;
  if (size <= static_cast<size_t>(kCartridgeMax)) {
    const bool placed = place_plain(data, size);
    std::free(data);
    return placed;
  }
  CartError refusal = CartError::kNone;
  if (size > kCartridgeBankedMax)
    refusal = CartError::kTooLarge;
  else if (size % kPageSize != 0 || !is_page_count(size / kPageSize))
    refusal = CartError::kNotPages;
  else if (!is_signature(data + size - kPageSize))
    refusal = CartError::kNoBankedHeader;
  if (refusal != CartError::kNone) {
    std::free(data);
    last_error = refusal;
    return false;
  }
  set_banked_cartridge(data, static_cast<int>(size / kPageSize));
  return true;
}

// The whole file into a malloc'd buffer, at most kImageReadLimit bytes.
uint8_t* read_image_file(const char* path, size_t* size) {
  *size = 0;
  File f(std::fopen(path, "rb"));
  if (!f) return (last_error = CartError::kUnreadable, nullptr);
  auto* data = static_cast<uint8_t*>(std::malloc(kImageReadLimit));
  if (!data) return (last_error = CartError::kOutOfMemory, nullptr);
  *size = std::fread(data, 1, kImageReadLimit, f.get());
  if (std::ferror(f.get())) {
    std::free(data);
    return (last_error = CartError::kUnreadable, nullptr);
  }
  return data;
}

int load_from_archive(const char* path) {
  const char* entry = find_archive_entry(path, "rom.col");
  if (!entry) return (last_error = CartError::kNoEntry, 1);
  size_t size = 0;
  uint8_t* data = read_archive_entry(path, entry, &size);
  if (!data) return (last_error = CartError::kUnreadable, 1);
  return install_image(data, size) ? 0 : 1;
}

}  // namespace

const char* cartridge_error_text(CartError error) {
  switch (error) {
    case CartError::kNone:
      return "no error";
    case CartError::kUnreadable:
      return "missing, unreadable or a damaged archive entry";
    case CartError::kNoEntry:
      return "no cartridge image in the archive";
    case CartError::kTooShort:
      return "under 4096 bytes and its header is not whole through a start address inside it";
    case CartError::kNoHeader:
      return "no cartridge signature (0xAA 0x55 or 0x55 0xAA) at its start";
    case CartError::kTooLarge:
      return "larger than 1 MB, the largest bank-switched cartridge";
    case CartError::kNotPages:
      return "over 32 KB but not 64 KB, 128 KB, 256 KB, 512 KB or 1 MB of 16 KB pages";
    case CartError::kNoBankedHeader:
      return "a bank-switched size without a cartridge signature at the start of its last 16 KB";
    case CartError::kOutOfMemory:
      return "out of memory";
  }
  return "unknown error";
}

CartError cartridge_last_error() { return last_error; }

int load_bios(const char* path) {
  File f(std::fopen(path, "rb"));
  if (!f) return 0;
  return std::fread(machine_memory, 1, kBiosSize, f.get()) == kBiosSize ? 1 : 0;
}

int load_cartridge_file(const char* path) {
  size_t size = 0;
  uint8_t* data = read_image_file(path, &size);
  if (!data) return 0;
  return install_image(data, size) ? 1 : 0;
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
