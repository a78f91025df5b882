// BIOS and cartridge loading: plain image files and ".zip" archives.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kBiosSize = 0x2000;
constexpr int kCartridgeMax = 0x8000;  // the largest plain cartridge
constexpr int kCartridgeMin = 4096;    // below it, the header must be whole
constexpr size_t kCartridgeBankedMax = size_t{1} << 20;
// Image files and archive entries are read up to one byte more than the
// largest cartridge, so a larger one is seen as too large.
constexpr size_t kImageReadLimit = kCartridgeBankedMax + 1;

// Why the last cartridge load failed.
enum class CartError {
  kNone,
  kUnreadable,
  kNoEntry,
  kTooShort,
  kNoHeader,
  kTooLarge,
  kNotPages,
  kNoBankedHeader,
  kOutOfMemory,
};
const char* cartridge_error_text(CartError error);
CartError cartridge_last_error();

// Reads the 8 KB BIOS to 0x0000. Success flag: 1 loaded, 0 failed (missing
// or shorter than 8192 bytes).
int load_bios(const char* path);

// Raw cartridge image: plain (up to 32 KB, to 0x8000) or bank-switched
// (64 KB to 1 MB), as cartridge.cpp describes. Success flag: 1 loaded,
// 0 failed (reason in cartridge_last_error()).
int load_cartridge_file(const char* path);

// The whole load: current game, image, machine reset, per-game files.
// Returns 0 on success, 1 on failure.
int load_cartridge(const char* path, int from_archive);

// Name of the archive entry that holds the cartridge, or nullptr. Folder
// entries are skipped; the first entry whose name ends in one of the
// '.'-separated fragments of pattern as an extension (".rom", ".col", any
// case) wins, else the first whose name contains a fragment anywhere (any
// case). The whole name is returned, however long, and lives until the next
// search. Retries with ".zip" appended.
const char* find_archive_entry(const char* archive, const char* pattern);

// Reads an entry into a malloc'd buffer (the caller frees it) and stores its
// size. Reading stops once more bytes than the largest cartridge have
// arrived, so *size is at most kArchiveReadLimit. The entry is found by its
// exact whole name. nullptr when the archive or entry cannot be opened, the
// entry is a directory, or its data is damaged (read error, checksum
// mismatch, or fewer bytes than the entry's declared size).
constexpr size_t kArchiveReadLimit = kImageReadLimit;
uint8_t* read_archive_entry(const char* archive, const char* entry, size_t* size);
