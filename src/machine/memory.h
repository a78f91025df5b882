// ColecoVision machine model as the processor sees it: the 64 KB address
// space, the port decode onto the video chip, the sound chip and the two
// controllers, and the machine reset.
#pragma once

#include <cstdint>

constexpr int kMemorySize = 0x10000;
constexpr int kVramSize = 0x4000;

// The whole Z80 address space (BIOS 0x0000-0x1FFF, RAM mirrored at
// 0x6000-0x7FFF, cartridge from 0x8000). Cheats and the RAM search read and
// write it directly.
extern uint8_t* machine_memory;

// Allocates the address-space image and the VRAM and fills both with 0xFF.
// Returns false when either allocation fails (nothing is left allocated).
bool alloc_machine();
// Releases both (each only when allocated).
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

// Video chip, scanline counter, controllers, sound chip, processor; memory,
// VRAM and the VRAM address registers keep their contents.
void machine_reset();

// Controller port value for controller 0 or 1 in the current mode.
uint8_t read_controller(int which);
