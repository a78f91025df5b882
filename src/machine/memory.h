// ColecoVision machine model as the processor sees it: the 64 KB address
// space, the bank-switched cartridge window, the port decode onto the video
// chip, the sound chip and the two controllers, and the machine reset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/state_sections.h"

constexpr int kMemorySize = 0x10000;
constexpr int kVramSize = 0x4000;

// The whole Z80 address space (BIOS 0x0000-0x1FFF, RAM mirrored at
// 0x6000-0x7FFF, cartridge from 0x8000). Cheats and the RAM search read and
// write it directly.
extern uint8_t* machine_memory;

// Bank-switched cartridges: the image is cut into 16 KB pages; the last
// page sits fixed at 0x8000-0xBFFF (in machine_memory) and the selected one
// is shown at 0xC000-0xFFFF. Reading any address from 0xFFC0 up selects
// page (address AND (pages - 1)).
constexpr int kPageSize = 0x4000;
constexpr int kBankedPagesMin = 4;   // 64 KB
constexpr int kBankedPagesMax = 64;  // 1 MB
constexpr uint16_t kBankWindow = 0xC000;
constexpr uint16_t kBankSelectFirst = 0xFFC0;

struct CartridgeBanks {
  uint8_t* rom;      // the whole image (pages * 16 KB), or nullptr
  int pages;         // 0: a plain cartridge, all in machine_memory
  uint32_t rom_crc;  // CRC-32 of the image, to match save states to it
};
extern CartridgeBanks cart_banks;

// What the processor reads at 0xC000-0xFFFF: machine_memory + 0xC000 for a
// plain cartridge, else the selected page. Changed only by a selection.
extern const uint8_t* cart_window;
// The window each select address (its low 6 bits) shows: the page AND
// (pages - 1), or for a plain cartridge machine_memory + 0xC000 (a read
// there then selects nothing). Filled at load.
extern const uint8_t* cart_select[64];

// The page shown at 0xC000 (0 for a plain cartridge).
int cartridge_page();

// Takes the image (malloc'd, pages * 16 KB, pages a power of two from 4 to
// 64) and shows its last page at 0x8000 and page 0 at 0xC000.
void set_banked_cartridge(uint8_t* rom, int pages);
// Back to a plain cartridge in machine_memory (frees the pages).
void set_plain_cartridge();
// Shows page (AND (pages - 1)) at 0xC000; nothing for a plain cartridge.
void select_cartridge_page(int page);
// The 64 KB the processor sees, the selected page included.
void copy_address_space(uint8_t out[kMemorySize]);

// The selected page in save states ("BANK", version 1): page, page count,
// two reserved bytes, CRC-32 of the image. A state with this section loads
// only with the same image loaded.
constexpr int kBankSectionSize = 8;
extern const StateSectionKind kCartridgePageSection;

// Allocates the address-space image and the VRAM and fills both with 0xFF.
// Returns false when either allocation fails (nothing is left allocated).
bool alloc_machine();
// Releases both (each only when allocated) and a bank-switched image.
void free_machine();

// Two active-low words, one per controller: key index in bits 0-3, keypad
// fire in bit 6, up/right/down/left in bits 8-11, joystick fire in bit 14.
struct ControllerState {
  uint16_t word[2];
};
extern ControllerState controllers;

constexpr uint8_t kControllerKeypad = 0;
constexpr uint8_t kControllerJoystick = 1;
extern uint8_t controller_mode;

// Key index (0-9, 10 '*', 11 '#', 12/13 extra keys, 15 none) to the 4-bit
// code the keypad puts on the bus.
inline constexpr uint8_t keypad_code[16] = {10, 13, 7, 12, 2, 3, 14, 5, 1, 11, 9, 6, 8, 4, 15, 15};

// Video chip, scanline counter, controllers, sound chip, processor, and
// page 0 at 0xC000; memory, VRAM and the VRAM address registers keep their
// contents.
void machine_reset();
// Resets so far: a change tells whoever keeps the machine's history (the
// rewind ring) that a load or a reset broke it.
extern uint32_t machine_reset_count;

// Controller port value for controller 0 or 1 in the current mode.
uint8_t read_controller(int which);
