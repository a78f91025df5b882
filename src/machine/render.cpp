// TMS9918 line renderer: one display line at a time into the frame buffer,
// each byte a palette index, the 256 x 192 picture inside an 8-pixel border
// (16 pixels left and right in the 240-pixel-wide text mode).
//
// A pattern byte becomes eight pixels at once: a table turns it into an
// 8-byte mask, and a second table turns a colour byte (foreground in the
// high nibble, background in the low one) into the background repeated
// eight times and the bits that change it to the foreground; the eight
// pixels are background XOR (mask AND change). The colour table is made
// again only when the backdrop (what colour 0 shows) changes; Graphics I
// has a table of the pairs by name, made again when its 32 colour bytes
// change. Eight equal names in a row cost one lookup. The sprites of a
// line are drawn over it by sprites.cpp.
//
// Most lines show what they showed a frame before. Each line keeps what it
// was drawn from (vdp_changes): the settings count, the three VRAM slices
// it read (its name-table row, its pattern row, its colour row or table, in
// text mode the two slices of its 40 names) and the sum of their change
// counts. The counts only grow, so the sum moves when any of them does. A
// line with the settings count and the sum as before stays in the frame
// buffer as it is; only its sprites are drawn again, after sprites.cpp has
// put back what they covered. A register written in mid-frame thus redraws
// the lines after it, and those before it in the next frame.
#include "machine/render.h"

#include <cstdlib>
#include <cstring>

#include "machine/scanline.h"
#include "machine/sprites.h"
#include "machine/vdp.h"

uint8_t* frame_buffer = nullptr;
uint8_t colour_map[17];

namespace {

constexpr uint64_t kBytes = 0x0101010101010101ull;
constexpr int kNoBackdrop = 0xFF;         // the colour pairs not made yet
constexpr unsigned kAllNameBits = 0x7F8;  // Graphics II colour mask keeping n << 3

uint64_t pixel_mask[256];  // bit 7 first, in memory order
uint64_t text_mask[256];   // the same for bits 7-2 only (text mode's 6 pixels)

// Colour byte -> its background colour (low nibble, through colour_map)
// eight times, and the bits that turn that into the foreground (high
// nibble) eight times.
uint64_t pair_background[256];
uint64_t pair_change[256];
int pairs_backdrop = kNoBackdrop;

// What each display line was last drawn from (vdp_changes).
struct DrawnLine {
  uint32_t settings;
  uint32_t changes;  // sum of the change counts of the slices
  uint16_t slice[3];
};
DrawnLine drawn[kVisibleLines];
inline uint32_t changes_of(const DrawnLine& d) {
  const uint32_t* v = vdp_changes.vram;
  return v[d.slice[0]] + v[d.slice[1]] + v[d.slice[2]];
}

// Whether line y would come out as it is in the frame buffer.
inline bool kept(int y) {
  const DrawnLine& d = drawn[y];
  return d.settings == vdp_changes.settings && d.changes == changes_of(d);
}

// Line y is drawn now from these three slices.
inline void record(int y, unsigned a, unsigned b, unsigned c) {
  DrawnLine& d = drawn[y];
  d.settings = vdp_changes.settings;
  d.slice[0] = static_cast<uint16_t>(a);
  d.slice[1] = static_cast<uint16_t>(b);
  d.slice[2] = static_cast<uint16_t>(c);
  const uint32_t* v = vdp_changes.vram;
  d.changes = v[a] + v[b] + v[c];
}

inline uint64_t eight(unsigned pattern, unsigned colour) {
  return pair_background[colour] ^ (pixel_mask[pattern] & pair_change[colour]);
}

// The 32 columns of a Graphics I or II line: name n shows its pattern byte
// p = patterns[n * 8] as the eight pixels pixels(n, p). Eight equal names
// in a row (a blank stretch) are drawn from one lookup.
template <typename Pixels>
inline void pattern_columns(uint8_t* out, const uint8_t* names, const uint8_t* patterns,
                            Pixels pixels) {
#pragma GCC unroll 4
  for (int g = 0; g < 32; g += 8) {
    uint64_t group;
    std::memcpy(&group, names + g, 8);
    // Eight equal bytes: the group is the same turned by one byte.
    if (group == ((group >> 8) | (group << 56))) {
      const size_t first = names[g];
      const uint64_t v = pixels(first, patterns[first * 8]);
#pragma GCC unroll 8
      for (int c = g; c < g + 8; ++c) std::memcpy(out + c * 8, &v, 8);
      continue;
    }
#pragma GCC unroll 8
    for (int c = g; c < g + 8; ++c) {
      const size_t n = names[c];
      const uint64_t v = pixels(n, patterns[n * 8]);
      std::memcpy(out + c * 8, &v, 8);
    }
  }
}

// Graphics I gives each group of eight names one colour byte. The colour
// pairs of every name, from the 32 bytes at the colour base: made again
// when those bytes or the settings (the base, the backdrop, a reset) have
// changed.
uint64_t name_background[256];
uint64_t name_change[256];
struct NameColoursKey {
  uint32_t changes;  // of the colour table's slice
  uint32_t settings;
};
NameColoursKey name_colours_key = {0, 0};

void make_name_colours() {
  const NameColoursKey key = {vdp_changes.vram[vram_row_slice(vdp.colour_base)],
                              vdp_changes.settings};
  if (name_colours_key.changes == key.changes && name_colours_key.settings == key.settings) return;
  name_colours_key = key;
  const uint8_t* colours = vdp.vram + vdp.colour_base;
  for (int n = 0; n < 256; ++n) {
    name_background[n] = pair_background[colours[n >> 3]];
    name_change[n] = pair_change[colours[n >> 3]];
  }
}

inline void store8(uint8_t* out, uint64_t v) { std::memcpy(out, &v, 8); }

inline uint8_t* row_of(int y) { return frame_buffer + (y + kBorder) * kFrameWidth; }

// The colour pairs for a new backdrop: colour 0 becomes the backdrop.
__attribute__((noinline)) void make_pairs() {
  colour_map[0] = vdp.backdrop ? colour_map[vdp.backdrop] : colour_map[16];
  pairs_backdrop = vdp.backdrop;
  for (int k = 0; k < 256; ++k) {
    const uint64_t fg = colour_map[k >> 4] * kBytes, bg = colour_map[k & 15] * kBytes;
    pair_background[k] = bg;
    pair_change[k] = fg ^ bg;
  }
}

// Common start of a line drawn: the colour pairs made again when the
// backdrop has changed. Returns the backdrop's index.
inline uint8_t begin_line() {
  if (pairs_backdrop != vdp.backdrop) make_pairs();
  return colour_map[vdp.backdrop];
}

inline bool display_on() { return vdp.regs[1] & 0x40; }

// Top and bottom border rows, drawn with the first and last display line.
inline void end_line(int y, uint8_t b) {
  if (y == 0) std::memset(frame_buffer, b, kBorder * kFrameWidth);
  if (y == 191) std::memset(frame_buffer + (kBorder + 192) * kFrameWidth, b, kBorder * kFrameWidth);
}

// A graphics-mode line kept as it is: its sprites drawn again. True when
// kept.
inline bool graphics_kept(int y) {
  if (!kept(y)) return false;
  if (display_on()) render_sprites(y, true);
  return true;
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
    const uint64_t border = b * kBytes;
    store8(row, border);
    draw_pixels(row + kBorder);
    store8(row + kBorder + 256, border);
    render_sprites(y, false);
  }
  end_line(y, b);
}

}  // namespace

bool init_renderer() {
  for (int i = 1; i < 16; ++i) colour_map[i] = static_cast<uint8_t>(i);
  colour_map[0] = 0;
  colour_map[16] = 0;
  pairs_backdrop = kNoBackdrop;
  render_forget_lines();
  for (int p = 0; p < 256; ++p) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = (p & (0x80 >> i)) ? 0xFF : 0x00;
    std::memcpy(&pixel_mask[p], bytes, 8);
    bytes[6] = bytes[7] = 0;
    std::memcpy(&text_mask[p], bytes, 8);
  }
  if (!frame_buffer)
    frame_buffer = static_cast<uint8_t*>(std::calloc(kFrameWidth * kFrameHeight, 1));
  return frame_buffer != nullptr;
}

void free_renderer() {
  std::free(frame_buffer);
  frame_buffer = nullptr;
}

void render_forget_lines() {
  // A settings count that moves on: every line was drawn with another.
  ++vdp_changes.settings;
}

void render_line_text(int y) {
  constexpr int kTextBorder = 16, kTextNames = 40;
  if (kept(y)) return;
  const unsigned names_at = vdp.name_base + (y >> 3) * kTextNames, r = y & 7;
  record(y, vram_row_slice(names_at), vram_row_slice(names_at + kTextNames - 1),
         vram_plane_slice(vdp.pattern_base, r));
  uint8_t b = begin_line();
  uint8_t* row = row_of(y);
  if (!display_on()) {
    std::memset(row, b, kFrameWidth);
  } else {
    std::memset(row, b, kTextBorder);
    const uint8_t* names = vdp.vram + names_at;
    const uint8_t* patterns = vdp.vram + vdp.pattern_base + r;
    const unsigned pair = (vdp.text_colour << 4) | vdp.backdrop;
    const uint64_t background = pair_background[pair], change = pair_change[pair];
    uint8_t* out = row + kTextBorder;
    // Each character writes 8 bytes and the next one overwrites the last 2;
    // the right border covers the spill of the last one.
    for (unsigned g = 0; g < 40; g += 8) {
#pragma GCC unroll 8
      for (unsigned c = g; c < g + 8; ++c)
        store8(out + c * 6, background ^ (text_mask[patterns[names[c] * 8u]] & change));
    }
    std::memset(row + kTextBorder + 240, b, kTextBorder);
  }
  end_line(y, b);
}

void render_line_graphics1(int y) {
  if (graphics_kept(y)) return;
  const unsigned names_at = vdp.name_base + (y >> 3) * 32, r = y & 7;
  record(y, vram_row_slice(names_at), vram_plane_slice(vdp.pattern_base, r),
         vram_row_slice(vdp.colour_base));
  graphics_line(y, [names_at, r](uint8_t* out) {
    make_name_colours();
    pattern_columns(
        out, vdp.vram + names_at, vdp.vram + vdp.pattern_base + r,
        [](size_t n, unsigned p) { return name_background[n] ^ (pixel_mask[p] & name_change[n]); });
  });
}

// Graphics II: each third of the screen (t = y >> 6) has its own patterns
// and colours, unless the low bits of registers 4 and 3 mask the address
// bits that choose it. The chip forms the 14-bit addresses as
//   pattern: (R4 bit 2) << 13 | (t AND R4 AND 3) << 11 | n << 3 | r
//   colour:  (R3 bit 7) << 13 | ((t << 11 | n << 3 | r) AND ((R3 AND 0x7F) << 6 | 0x3F))
// with n the name byte and r = y AND 7; the bit-13 parts are the bases.
namespace {

// The Graphics II tables of each third as the registers set them, made
// again when the settings count has moved.
struct Thirds {
  uint32_t settings;
  unsigned colour_mask;
  unsigned patterns_at[3], colours_at[3];  // for pixel row 0
};
Thirds thirds = {0, 0, {}, {}};

inline const Thirds& graphics2_thirds() {
  if (thirds.settings != vdp_changes.settings) {
    thirds.settings = vdp_changes.settings;
    thirds.colour_mask = ((vdp.regs[3] & 0x7F) << 6) | 0x3F;
    for (unsigned t = 0; t < 3; ++t) {
      thirds.colours_at[t] = vdp.colour_base + ((t << 11) & thirds.colour_mask);
      thirds.patterns_at[t] = vdp.pattern_base + ((t & vdp.regs[4] & 3) << 11);
    }
  }
  return thirds;
}

}  // namespace

void render_line_graphics2(int y) {
  if (graphics_kept(y)) return;
  const Thirds& t = graphics2_thirds();
  const unsigned names_at = vdp.name_base + (y >> 3) * 32;
  const unsigned third = y >> 6, r = y & 7;
  const unsigned colours_at = t.colours_at[third] + r;
  const unsigned patterns_at = t.patterns_at[third] + r;
  record(y, vram_row_slice(names_at), vram_plane_slice(patterns_at, r),
         vram_plane_slice(colours_at, r));
  graphics_line(y, [=](uint8_t* out) {
    const uint8_t* names = vdp.vram + names_at;
    const uint8_t* colours = vdp.vram + colours_at;
    const unsigned name_mask = t.colour_mask & kAllNameBits;
    const uint8_t* patterns = vdp.vram + patterns_at;
    if (name_mask == kAllNameBits) {
      pattern_columns(out, names, patterns,
                      [colours](size_t n, unsigned p) { return eight(p, colours[n * 8]); });
    } else {
      pattern_columns(out, names, patterns, [colours, name_mask](size_t n, unsigned p) {
        return eight(p, colours[(n * 8) & name_mask]);
      });
    }
  });
}

void render_line_multicolour(int y) {
  if (graphics_kept(y)) return;
  const unsigned names_at = vdp.name_base + (y >> 3) * 32, r = (y >> 2) & 7;
  record(y, vram_row_slice(names_at), vram_plane_slice(vdp.pattern_base, r), kUnchangingSlice);
  graphics_line(y, [names_at, r](uint8_t* out) {
    const uint8_t* names = vdp.vram + names_at;
    const uint8_t* patterns = vdp.vram + vdp.pattern_base + r;
    for (unsigned g = 0; g < 32; g += 8) {
#pragma GCC unroll 8
      for (unsigned c = g; c < g + 8; ++c)
        store8(out + c * 8, eight(0xF0, patterns[names[c] * 8u]));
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
