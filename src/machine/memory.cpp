// ColecoVision bus: memory map and port decode.
//
// Memory: BIOS 0x0000-0x1FFF and cartridge 0x8000-0xFFFF are read-only,
// 0x2000-0x5FFF is empty (reads 0xFF), and the 1 KB of RAM appears eight
// times at 0x6000-0x7FFF. A RAM write is stored into all eight mirrors so
// that reads stay a single array access.
//
// Ports, decoded by bits 5-7 only (port AND 0xE0):
//   0x80 write: controllers to keypad mode    0xC0 write: joystick mode
//   0xA0 video chip (odd: control/status, even: data)
//   0xE0 write: sound chip; read: controller (bit 1 selects which)
//   everything else: writes ignored, reads 0xFF.
#include "machine/memory.h"

#include <cstdlib>
#include <cstring>

#include "machine/audio.h"
#include "machine/machine_hooks.h"
#include "machine/psg.h"
#include "machine/scanline.h"
#include "machine/vdp.h"
#include "z80/z80.h"

uint8_t* machine_memory = nullptr;
ControllerState controllers = {{0xFFFF, 0xFFFF}};
uint8_t controller_mode = kControllerKeypad;
MachineHooks machine_hooks;

bool alloc_machine() {
  if (!machine_memory) machine_memory = static_cast<uint8_t*>(std::malloc(kMemorySize));
  if (!vdp.vram) vdp.vram = static_cast<uint8_t*>(std::malloc(kVramSize));
  if (!machine_memory || !vdp.vram) {
    free_machine();
    return false;
  }
  std::memset(machine_memory, 0xFF, kMemorySize);
  std::memset(vdp.vram, 0xFF, kVramSize);
  return true;
}

void free_machine() {
  std::free(machine_memory);
  machine_memory = nullptr;
  std::free(vdp.vram);
  vdp.vram = nullptr;
}

uint8_t z80_read(uint16_t address) { return machine_memory[address]; }

void z80_write(uint16_t address, uint8_t value) {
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
  switch (port & 0xE0) {
    case 0xA0:
      return (port & 1) ? vdp_read_status() : vdp_read_data();
    case 0xE0:
      return read_controller((port >> 1) & 1);
    default:
      return 0xFF;
  }
}

void z80_out(uint16_t port, uint8_t value) {
  switch (port & 0xE0) {
    case 0x80:
      controller_mode = kControllerKeypad;
      break;
    case 0xA0:
      if (port & 1)
        vdp_write_control(value);
      else
        vdp_write_data(value);
      break;
    case 0xC0:
      controller_mode = kControllerJoystick;
      break;
    case 0xE0:
      psg_write(value);
      break;
    default:
      break;
  }
}

void machine_reset() {
  vdp_reset();
  line_counter = 0;
  controllers.word[0] = 0xFFFF;
  controllers.word[1] = 0xFFFF;
  controller_mode = kControllerKeypad;
  psg_reset(set_channel);
  psg_sync(1);  // collect channel changes, hand them over at frame ends
  z80_reset();
}
