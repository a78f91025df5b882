// TMS9918 video chip programming model: control-word protocol, VRAM access
// with auto-increment, the eight write-only registers, the screen-mode
// table and the status register.
#pragma once

#include <cstdint>

struct VdpState {
  uint8_t* vram;           // 16 KB, allocated with the address space
  uint8_t regs[8];         // last value written (register 6 masked)
  uint8_t status;          // bit 7 frame, 6 fifth sprite, 5 collision, 0-4 number
  uint8_t latch;           // 1: next control byte is a first byte
  uint8_t latched_byte;    // first byte of a half-written control word
  uint16_t read_address;   // 14-bit, data-port reads
  uint16_t write_address;  // 14-bit, data-port writes
  uint8_t mode;            // 0 text, 1 Graphics I, 2 Graphics II, 3 multicolour
  uint16_t name_base;
  uint16_t colour_base;
  uint16_t pattern_base;
  uint16_t sprite_attr_base;
  uint16_t sprite_pattern_base;
  uint8_t text_colour;  // register 7 high nibble
  uint8_t backdrop;     // register 7 low nibble
};

extern VdpState vdp;

// What the line renderer's cache of drawn lines (render.cpp) looks at to
// know whether a line drawn before would come out the same now.
// - settings counts the register writes that changed what the background
//   is drawn from: the mode, the display bit, registers 3 and 4, the name,
//   colour and pattern bases, the text and backdrop colours; and resets.
//   Sprite settings and the interrupt bit do not count.
// - vram counts the data-port writes that changed a byte, by slice: the
//   byte at address a counts once in its row slice (a >> 5: 32 bytes, a
//   name-table row or a Graphics I colour table) and once in its plane
//   slice (one pixel row, a AND 7, of every pattern in its 2 KB table). The
//   last slice never changes. Writes that leave the byte as it was do not
//   count.
// The counts only grow, modulo 2^32.
constexpr unsigned kVramRows = 0x4000 / 32;
constexpr unsigned kVramPlanes = 8 * 8;
constexpr unsigned kUnchangingSlice = kVramRows + kVramPlanes;
struct VdpChanges {
  uint32_t settings;
  uint32_t vram[kUnchangingSlice + 1];
};
extern VdpChanges vdp_changes;

inline unsigned vram_row_slice(unsigned address) { return address >> 5; }
// Pixel row r (0-7) of the patterns in the 2 KB table holding address.
inline unsigned vram_plane_slice(unsigned address, unsigned r) {
  return kVramRows + (((address >> 8) & 0x38) | r);
}

// Register 1: frame interrupt enable; sprite size and magnification.
// Status: frame flag, fifth-sprite flag, collision flag, sprite number.
constexpr uint8_t kVdpInterruptEnable = 0x20;
constexpr uint8_t kVdpSpriteShape = 0x03;
constexpr uint8_t kVdpStatusFrame = 0x80;
constexpr uint8_t kVdpStatusFifth = 0x40;
constexpr uint8_t kVdpStatusCollision = 0x20;
constexpr uint8_t kVdpStatusNumber = 0x1F;

constexpr uint8_t kModeText = 0;
constexpr uint8_t kModeGraphics1 = 1;
constexpr uint8_t kModeGraphics2 = 2;
constexpr uint8_t kModeMulticolour = 3;

// One row per screen mode: its line renderer and the masks the base-address
// registers 2 to 5 go through in that mode.
struct VdpModeRow {
  void (*render_line)(int y);
  uint8_t name_mask;
  uint8_t colour_mask;
  uint8_t pattern_mask;
  uint8_t sprite_attr_mask;
};
extern const VdpModeRow vdp_modes[4];

void vdp_write_control(uint8_t value);
void vdp_write_data(uint8_t value);
uint8_t vdp_read_status();
uint8_t vdp_read_data();
void vdp_write_register(int n, uint8_t value);
void vdp_reset();
