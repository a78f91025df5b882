// ColecoVision bus: memory map and port decode.
//
// Memory: BIOS 0x0000-0x1FFF and cartridge 0x8000-0xFFFF are read-only,
// 0x2000-0x5FFF is empty (reads 0xFF), and the 1 KB of RAM appears eight
// times at 0x6000-0x7FFF. A RAM write is stored into all eight mirrors so
// that reads stay a single array access.
//
// Bank-switched cartridges (64 KB to 1 MB in 16 KB pages): the last page is
// copied to 0x8000-0xBFFF once, at load; 0xC000-0xFFFF is read through
// cart_window, a pointer to the selected page that changes only when a page
// is selected (taken from cart_select, filled at load), so a selection costs
// one table look-up. With a plain cartridge no read acts, and the machine
// says so to the processor (z80_plain_reads), which then reads through
// z80_read_plain, a bare array access; z80_read, which checks for the
// window, serves bank-switched cartridges.
// Every read from 0xFFC0 up, data or instruction fetch, selects page
// (address AND (pages - 1)); it returns the byte of the page shown before
// the selection (what the board returns on that access is unknown; software
// keeps these 64 bytes alike in every page). Writes there change nothing:
// no document describes a write selecting, and software selects by reading.
// A reset shows page 0, the page the board is reported to start with.
//
// Ports, decoded by bits 5-7 only (port AND 0xE0):
//   0x80 write: controllers to keypad mode    0xC0 write: joystick mode
//   0xA0 video chip (odd: control/status, even: data)
//   0xE0 write: sound chip; read: controller (bit 1 selects which)
//   0x50-0x5F, 0x60-0x7F: the Super Game Module when plugged in (sgm.cpp),
//   which also maps its RAM over 0x0000-0x7FFF
//   everything else: writes ignored, reads 0xFF.
#include "machine/memory.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "machine/audio.h"
#include "machine/machine_hooks.h"
#include "machine/psg.h"
#include "machine/scanline.h"
#include "machine/sgm.h"
#include "machine/vdp.h"
#include "z80/bytes.h"
#include "z80/z80.h"

uint8_t* machine_memory = nullptr;
CartridgeBanks cart_banks = {nullptr, 0, 0};
const uint8_t* cart_window = nullptr;
const uint8_t* cart_select[64] = {};

ControllerState controllers = {{0xFFFF, 0xFFFF}};
uint8_t controller_mode = kControllerKeypad;
MachineHooks machine_hooks;

bool alloc_machine() {
  if (!machine_memory) machine_memory = static_cast<uint8_t*>(std::malloc(kMemorySize));
  if (!vdp.vram) vdp.vram = static_cast<uint8_t*>(std::malloc(kVramSize));
  if (!machine_memory || !vdp.vram || !sgm_alloc()) {
    free_machine();
    return false;
  }
  std::memset(machine_memory, 0xFF, kMemorySize);
  std::memset(vdp.vram, 0xFF, kVramSize);
  set_plain_cartridge();
  return true;
}

void free_machine() {
  set_plain_cartridge();
  cart_window = nullptr;
  std::free(machine_memory);
  machine_memory = nullptr;
  std::free(vdp.vram);
  vdp.vram = nullptr;
  sgm_free();
}

namespace {

// Section "BANK": the selected page of the loaded image.
size_t bank_section_length() { return cart_banks.pages != 0 ? kBankSectionSize : 0; }

void write_bank_section(uint8_t* out) {
  out[0] = static_cast<uint8_t>(cartridge_page());
  out[1] = static_cast<uint8_t>(cart_banks.pages);
  put_le16(out + 2, 0);
  put_le32(out + 4, cart_banks.rom_crc);
}

bool check_bank_section(uint16_t, const uint8_t* in, size_t length) {
  return length == kBankSectionSize && cart_banks.pages != 0 && in[1] == cart_banks.pages &&
         in[0] < cart_banks.pages && get_le32(in + 4) == cart_banks.rom_crc;
}

void apply_bank_section(uint16_t, const uint8_t* in, size_t) { select_cartridge_page(in[0]); }

}  // namespace

// A state without the section was saved with a plain cartridge, whose
// image its stream holds: the machine runs that one.
const StateSectionKind kCartridgePageSection = {
    state_tag("BANK"),  1,
    kBankSectionSize,   bank_section_length,
    write_bank_section, check_bank_section,
    apply_bank_section, set_plain_cartridge,
};

void set_banked_cartridge(uint8_t* rom, int pages) {
  std::free(cart_banks.rom);
  const size_t size = static_cast<size_t>(pages) * kPageSize;
  cart_banks.rom = rom;
  cart_banks.pages = pages;
  cart_banks.rom_crc =
      static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), rom, static_cast<uInt>(size)));
  for (int k = 0; k < 64; ++k)
    cart_select[k] = rom + static_cast<size_t>(k & (pages - 1)) * kPageSize;
  std::memcpy(machine_memory + 0x8000, rom + size - kPageSize, kPageSize);
  cart_window = cart_select[0];
  z80_plain_reads = false;
}

void set_plain_cartridge() {
  std::free(cart_banks.rom);
  cart_banks = {nullptr, 0, 0};
  cart_window = machine_memory ? machine_memory + kBankWindow : nullptr;
  for (const uint8_t*& s : cart_select) s = cart_window;
  z80_plain_reads = true;
}

void select_cartridge_page(int page) { cart_window = cart_select[page & 63]; }

int cartridge_page() {
  if (cart_banks.pages == 0) return 0;
  return static_cast<int>((cart_window - cart_banks.rom) / kPageSize);
}

void copy_address_space(uint8_t out[kMemorySize]) {
  std::memcpy(out, machine_memory, kBankWindow);
  std::memcpy(out + kBankWindow, cart_window, kMemorySize - kBankWindow);
}

// A bank-switched cartridge's read: 0xC000-0xFFFF through the window, and
// from 0xFFC0 up a selection. It is right for a plain cartridge too (the
// window is machine_memory + 0xC000 and every selection shows it again),
// for whoever reads outside the processor's plain build. No call on any
// path, so that the processor's instructions, into which this is inlined,
// save no registers for it. Inlining is asked for: the link-time inliner
// otherwise leaves this a call (it is no longer smaller than one), which
// costs about 5% more host instructions per frame; a build without
// link-time optimisation calls it either way, hence the warning kept quiet.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
__attribute__((always_inline)) uint8_t z80_read(uint16_t address) {
  if (__builtin_expect(address >= kBankWindow, 0)) {
    const uint8_t value = cart_window[address - kBankWindow];
    if (address >= kBankSelectFirst) cart_window = cart_select[address & 63];
    return value;
  }
  return machine_memory[address];
}

// The processor's read while a plain cartridge is in (z80_plain_reads):
// the whole address space is machine_memory.
__attribute__((always_inline)) uint8_t z80_read_plain(uint16_t address) {
  return machine_memory[address];
}
#pragma GCC diagnostic pop

void z80_write(uint16_t address, uint8_t value) {
  if (address >= 0x8000) return;
  if (sgm.linear[address >> 13]) {  // the module's RAM
    machine_memory[address] = value;
    return;
  }
  if ((address & 0xE000) != 0x6000) return;
  uint8_t* ram = machine_memory + 0x6000 + (address & 0x3FF);
  ram[0x0000] = value;
  ram[0x0400] = value;
  ram[0x0800] = value;
  ram[0x0C00] = value;
  ram[0x1000] = value;
  ram[0x1400] = value;
  ram[0x1800] = value;
  ram[0x1C00] = value;
}

uint8_t read_controller(int which) {
  uint16_t w = controllers.word[which & 1];
  uint8_t bits;
  if (controller_mode == kControllerJoystick)
    bits = static_cast<uint8_t>(w >> 8);
  else
    bits = static_cast<uint8_t>((w & 0xF0) | keypad_code[w & 0x0F]);
  return static_cast<uint8_t>((bits & 0x4F) | 0x30);
}

uint8_t z80_in(uint16_t port) {
  uint8_t module_value;
  switch (port & 0xE0) {
    case 0xA0:
      return (port & 1) ? vdp_read_status() : vdp_read_data();
    case 0xE0:
      return read_controller((port >> 1) & 1);
    case 0x40:
      return sgm_in(port, &module_value) ? module_value : 0xFF;
    default:
      return 0xFF;
  }
}

namespace {

// Every port write but the video chip's data port. Kept out of line: the
// sound chip's write, inlined, needs registers saved, and the data port,
// written most (whole tables go through it), should not pay for them.
__attribute__((noinline)) void out_other(uint16_t port, uint8_t value) {
  switch (port & 0xE0) {
    case 0x80:
      controller_mode = kControllerKeypad;
      break;
    case 0xA0:
      vdp_write_control(value);
      break;
    case 0xC0:
      controller_mode = kControllerJoystick;
      break;
    case 0xE0:
      psg_write(value);
      break;
    case 0x40:
    case 0x60:
      sgm_out(port, value);
      break;
    default:
      break;
  }
}

}  // namespace

// Inlined into the processor's output instructions like z80_read (OTIR to
// the data port is how whole tables reach the video chip): the data port's
// write in place, everything else one call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
__attribute__((always_inline)) void z80_out(uint16_t port, uint8_t value) {
  if ((port & 0xE1) == 0xA0)
    vdp_write_data(value);
  else
    out_other(port, value);
}
#pragma GCC diagnostic pop

uint32_t machine_reset_count = 0;

void machine_reset() {
  ++machine_reset_count;
  vdp_reset();
  line_counter = 0;
  controllers.word[0] = 0xFFFF;
  controllers.word[1] = 0xFFFF;
  controller_mode = kControllerKeypad;
  sgm_reset();
  psg_reset(set_channel);
  psg_sync(1);  // collect channel changes, hand them over at frame ends
  select_cartridge_page(0);
  z80_reset();
}
