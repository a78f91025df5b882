// TMS9918 video display processor, as the processor sees it on ports
// 0xA0-0xBF: odd ports are the control port (writes) and status (reads),
// even ports the VRAM data port.
//
// Deviations from the chip: reads and writes have separate VRAM address
// counters and a read set-up does not fetch a byte ahead; undefined
// mode-bit combinations keep the current mode.
//
// Writes that change what the lines are drawn from are counted in
// vdp_changes, so the renderer knows which drawn lines still show it.
//
// The status's sprite bits (fifth sprite and its number, collision) are
// set by the lines as they are drawn (sprites.cpp), the frame flag by the
// frame end; a read clears all three flags.
#include "machine/vdp.h"

#include "machine/render.h"
#include "machine/sprites.h"

VdpState vdp;
VdpChanges vdp_changes = {1, {}};

const VdpModeRow vdp_modes[4] = {
    {render_line_text, 0x7F, 0x00, 0x3F, 0x00},
    {render_line_graphics1, 0x7F, 0xFF, 0x3F, 0xFF},
    {render_line_graphics2, 0x7F, 0x80, 0x3C, 0xFF},
    {render_line_multicolour, 0x7F, 0x00, 0x3F, 0xFF},
};

namespace {

constexpr unsigned kAddressMask = 0x3FFF;
constexpr unsigned kSpriteYByteMask = kAddressMask & ~0x7Cu;  // keeps bits 0-1 and 7-13

void set_bases(int n, uint8_t d, const VdpModeRow& row) {
  switch (n) {
    case 2:
      vdp.name_base = static_cast<uint16_t>(((d & row.name_mask) << 10) & kAddressMask);
      break;
    case 3:
      vdp.colour_base = static_cast<uint16_t>(((d & row.colour_mask) << 6) & kAddressMask);
      break;
    case 4:
      vdp.pattern_base = static_cast<uint16_t>(((d & row.pattern_mask) << 11) & kAddressMask);
      break;
    case 5:
      vdp.sprite_attr_base =
          static_cast<uint16_t>(((d & row.sprite_attr_mask) << 7) & kAddressMask);
      break;
    case 6:
      vdp.sprite_pattern_base = static_cast<uint16_t>(((d & 0x3F) << 11) & kAddressMask);
      break;
    default:
      break;
  }
}

// Mode code ((r0 AND 0x0E) >> 1) OR (r1 AND 0x18) to a screen mode, -1 for
// mixed or undefined bits.
int mode_from_code(int code) {
  switch (code) {
    case 0x10:
      return kModeText;
    case 0x00:
      return kModeGraphics1;
    case 0x01:
      return kModeGraphics2;
    case 0x08:
      return kModeMulticolour;
    default:
      return -1;
  }
}

// What the background of the lines is drawn from, as the registers set it.
struct Background {
  uint8_t mode, display, r3, r4, text_colour, backdrop;
  uint16_t name_base, colour_base, pattern_base;
};
Background background() {
  return {vdp.mode,        static_cast<uint8_t>(vdp.regs[1] & 0x40),
          vdp.regs[3],     vdp.regs[4],
          vdp.text_colour, vdp.backdrop,
          vdp.name_base,   vdp.colour_base,
          vdp.pattern_base};
}
bool same(const Background& a, const Background& b) {
  return a.mode == b.mode && a.display == b.display && a.r3 == b.r3 && a.r4 == b.r4 &&
         a.text_colour == b.text_colour && a.backdrop == b.backdrop && a.name_base == b.name_base &&
         a.colour_base == b.colour_base && a.pattern_base == b.pattern_base;
}

}  // namespace

void vdp_write_register(int n, uint8_t d) {
  n &= 7;
  const Background before = background();
  switch (n) {
    case 0:
    case 1: {
      uint8_t r0 = n == 0 ? d : vdp.regs[0];
      uint8_t r1 = n == 1 ? d : vdp.regs[1];
      int mode = mode_from_code(((r0 & 0x0E) >> 1) | (r1 & 0x18));
      if (mode >= 0 && mode != vdp.mode) {
        vdp.mode = static_cast<uint8_t>(mode);
        for (int r = 2; r <= 6; ++r) set_bases(r, vdp.regs[r], vdp_modes[mode]);
        sprites_changed();
      }
      if (n == 1 && ((d ^ vdp.regs[1]) & kVdpSpriteShape)) sprites_changed();
      break;
    }
    case 5:
      set_bases(n, d, vdp_modes[vdp.mode]);
      sprites_changed();
      break;
    case 6:
      d &= 0x3F;
      set_bases(n, d, vdp_modes[vdp.mode]);
      break;
    case 7:
      vdp.text_colour = d >> 4;
      vdp.backdrop = d & 0x0F;
      break;
    default:
      set_bases(n, d, vdp_modes[vdp.mode]);
      break;
  }
  vdp.regs[n] = d;
  if (!same(before, background())) ++vdp_changes.settings;
}

void vdp_write_control(uint8_t v) {
  if (vdp.latch) {
    vdp.latched_byte = v;
    vdp.latch = 0;
    return;
  }
  vdp.latch = 1;
  switch (v & 0xC0) {
    case 0x00:
      vdp.read_address = static_cast<uint16_t>((v << 8) | vdp.latched_byte);
      break;
    case 0x40:
      vdp.write_address = static_cast<uint16_t>(((v & 0x3F) << 8) | vdp.latched_byte);
      break;
    case 0x80:
      vdp_write_register(v & 7, vdp.latched_byte);
      break;
    default:
      break;
  }
}

void vdp_write_data(uint8_t v) {
  if (!vdp.latch) return;  // half-written control word: the byte is dropped
  const unsigned a = vdp.write_address;
  vdp.write_address = static_cast<uint16_t>((a + 1) & kAddressMask);
  if (vdp.vram[a] == v) return;  // tables rewritten as they were change nothing
  vdp.vram[a] = v;
  // A Y byte of the sprite attribute table: the table's base is a multiple
  // of 128, so the address without bits 2-6 is the base.
  if ((a & kSpriteYByteMask) == vdp.sprite_attr_base) sprites_changed();
  ++vdp_changes.vram[vram_row_slice(a)];
  ++vdp_changes.vram[vram_plane_slice(a, a & 7)];
}

uint8_t vdp_read_data() {
  uint8_t v = vdp.vram[vdp.read_address];
  vdp.read_address = (vdp.read_address + 1) & kAddressMask;
  return v;
}

uint8_t vdp_read_status() {
  uint8_t v = vdp.status;
  vdp.status &= kVdpStatusNumber;
  vdp.latch = 1;
  return v;
}

void vdp_reset() {
  static constexpr uint8_t kResetRegs[8] = {0x00, 0x10, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) vdp.regs[i] = kResetRegs[i];
  vdp.latch = 1;
  vdp.status = 0x9F;
  vdp.name_base = vdp.colour_base = vdp.pattern_base = 0;
  vdp.sprite_attr_base = vdp.sprite_pattern_base = 0;
  vdp.text_colour = 0;
  vdp.backdrop = 0;
  vdp.mode = kModeText;
  sprites_changed();
  // A state is loaded as a reset and then VRAM and the registers as stored,
  // with no line drawn in between.
  render_forget_lines();
}
