// TMS9918 line renderer: one display line at a time into the frame buffer,
// each byte a palette index, the 256 x 192 picture inside an 8-pixel border
// (16 pixels left and right in the 240-pixel-wide text mode).
//
// A pattern byte becomes eight pixels at once: a table turns it into an
// 8-byte mask that selects between the foreground and background colour
// repeated eight times. The sprites of a line are drawn over it by
// sprites.cpp.
#include "machine/render.h"

#include <cstdlib>
#include <cstring>

#include "machine/sprites.h"
#include "machine/vdp.h"

uint8_t* frame_buffer = nullptr;
uint8_t colour_map[17];

namespace {

uint64_t pixel_mask[256];  // bit 7 first, in memory order

constexpr uint64_t kBytes = 0x0101010101010101ull;

inline void put8(uint8_t* out, uint8_t pattern, uint8_t fg, uint8_t bg) {
  uint64_t m = pixel_mask[pattern];
  uint64_t v = (m & (fg * kBytes)) | (~m & (bg * kBytes));
  std::memcpy(out, &v, 8);
}

inline uint8_t* row_of(int y) { return frame_buffer + (y + kBorder) * kFrameWidth; }

// Common start of a line: colour 0 becomes the backdrop. Returns the
// backdrop's index.
inline uint8_t begin_line() {
  colour_map[0] = vdp.backdrop ? colour_map[vdp.backdrop] : colour_map[16];
  return colour_map[vdp.backdrop];
}

inline bool display_on() { return vdp.regs[1] & 0x40; }

// Top and bottom border rows, drawn with the first and last display line.
inline void end_line(int y, uint8_t b) {
  if (y == 0) std::memset(frame_buffer, b, kBorder * kFrameWidth);
  if (y == 191) std::memset(frame_buffer + (kBorder + 192) * kFrameWidth, b, kBorder * kFrameWidth);
}

// Shared frame of the three graphics-mode renderers; draw_pixels fills the
// 256 display pixels starting at the pointer it is given.
template <typename DrawPixels>
inline void graphics_line(int y, DrawPixels draw_pixels) {
  uint8_t b = begin_line();
  uint8_t* row = row_of(y);
  if (!display_on()) {
    std::memset(row, b, kFrameWidth);
  } else {
    std::memset(row, b, kBorder);
    draw_pixels(row + kBorder);
    std::memset(row + kBorder + 256, b, kBorder);
    render_sprites(y);
  }
  end_line(y, b);
}

}  // namespace

bool init_renderer() {
  for (int i = 1; i < 16; ++i) colour_map[i] = static_cast<uint8_t>(i);
  colour_map[0] = 0;
  colour_map[16] = 0;
  for (int p = 0; p < 256; ++p) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = (p & (0x80 >> i)) ? 0xFF : 0x00;
    std::memcpy(&pixel_mask[p], bytes, 8);
  }
  if (!frame_buffer)
    frame_buffer = static_cast<uint8_t*>(std::calloc(kFrameWidth * kFrameHeight, 1));
  return frame_buffer != nullptr;
}

void free_renderer() {
  std::free(frame_buffer);
  frame_buffer = nullptr;
}

void render_line_text(int y) {
  constexpr int kTextBorder = 16;
  uint8_t b = begin_line();
  uint8_t* row = row_of(y);
  if (!display_on()) {
    std::memset(row, b, kFrameWidth);
  } else {
    std::memset(row, b, kTextBorder);
    const uint8_t* names = vdp.vram + vdp.name_base + (y >> 3) * 40;
    const uint8_t* patterns = vdp.vram + vdp.pattern_base + (y & 7);
    uint8_t fg = colour_map[vdp.text_colour];
    uint8_t* out = row + kTextBorder;
    // Each character writes 8 bytes and the next one overwrites the last 2;
    // the right border covers the spill of the last one.
    for (int c = 0; c < 40; ++c, out += 6) put8(out, patterns[names[c] * 8] & 0xFC, fg, b);
    std::memset(row + kTextBorder + 240, b, kTextBorder);
  }
  end_line(y, b);
}

void render_line_graphics1(int y) {
  graphics_line(y, [y](uint8_t* out) {
    const uint8_t* names = vdp.vram + vdp.name_base + (y >> 3) * 32;
    const uint8_t* colours = vdp.vram + vdp.colour_base;
    const uint8_t* patterns = vdp.vram + vdp.pattern_base + (y & 7);
    for (int c = 0; c < 32; ++c, out += 8) {
      uint8_t n = names[c];
      uint8_t k = colours[n >> 3];
      put8(out, patterns[n * 8], colour_map[k >> 4], colour_map[k & 15]);
    }
  });
}

// Graphics II: each third of the screen (t = y >> 6) has its own patterns
// and colours, unless the low bits of registers 4 and 3 mask the address
// bits that choose it. The chip forms the 14-bit addresses as
//   pattern: (R4 bit 2) << 13 | (t AND R4 AND 3) << 11 | n << 3 | r
//   colour:  (R3 bit 7) << 13 | ((t << 11 | n << 3 | r) AND ((R3 AND 0x7F) << 6 | 0x3F))
// with n the name byte and r = y AND 7; the bit-13 parts are the bases.
void render_line_graphics2(int y) {
  graphics_line(y, [y](uint8_t* out) {
    const uint8_t* names = vdp.vram + vdp.name_base + (y >> 3) * 32;
    const int third = y >> 6, r = y & 7;
    const int colour_mask = ((vdp.regs[3] & 0x7F) << 6) | 0x3F;
    const uint8_t* colours = vdp.vram + vdp.colour_base + (((third << 11) | r) & colour_mask);
    const int name_mask = colour_mask & 0x7F8;
    const uint8_t* patterns = vdp.vram + vdp.pattern_base + ((third & vdp.regs[4] & 3) << 11) + r;
    for (int c = 0; c < 32; ++c, out += 8) {
      int o = names[c] * 8;
      uint8_t k = colours[o & name_mask];
      put8(out, patterns[o], colour_map[k >> 4], colour_map[k & 15]);
    }
  });
}

void render_line_multicolour(int y) {
  graphics_line(y, [y](uint8_t* out) {
    const uint8_t* names = vdp.vram + vdp.name_base + (y >> 3) * 32;
    const uint8_t* patterns = vdp.vram + vdp.pattern_base + ((y >> 2) & 7);
    for (int c = 0; c < 32; ++c, out += 8) {
      uint8_t v = patterns[names[c] * 8];
      put8(out, 0xF0, colour_map[v >> 4], colour_map[v & 15]);
    }
  });
}

uint64_t frame_hash(const uint8_t* pixels) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (int i = 0; i < kFrameWidth * kFrameHeight; ++i) {
    h ^= pixels[i];
    h *= 0x100000001b3ull;
  }
  return h;
}
