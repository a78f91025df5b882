// Sprites of the graphics modes (Graphics I, Graphics II, multicolour), as
// the video chip finds and draws them line by line.
//
// The attribute table holds 32 entries of 4 bytes: Y, X, pattern, colour
// byte (bits 0-3 colour, bit 7 early clock). A Y of 0xD0 ends the table. An
// entry covers the lines Y + 1 onwards, counted modulo 256, for its height:
// 8 or 16 (register 1 bit 1), doubled by magnification (register 1 bit 0,
// every pattern pixel drawn 2 x 2). So a sprite near Y = 255 enters from the
// top edge, and one at Y = 0xF8 (8 lines) shows its last row on line 0.
// Of the entries on a line, in table order, the first four are drawn, the
// lower entry in front; the early-clock bit moves a sprite 32 pixels left;
// nothing is drawn outside the 256 pixels of the picture.
//
// Status, per line drawn with the display on:
// - a fifth entry on the line sets the fifth-sprite flag (bit 6) and puts
//   its number in bits 0-4; both then stay until the status is read;
// - while the flag is clear, bits 0-4 take the number of the last entry
//   looked at on the line: the terminator's, or 31 when all 32 were looked
//   at. Our hardware notes do not cover this; it is the chip's common
//   description, and the reading followed here;
// - two of the drawn sprites lighting the same pixel of the picture set the
//   collision flag (bit 5) at that line, so a read later in the same frame
//   sees it.
// A sprite of colour 0 counts towards the four of a line, but is neither
// drawn nor tested for collisions.
//
// Instead of walking the table on every line, the entries on each line are
// listed at line 0 of every frame, and again from the next line drawn on
// when a Y byte, the table's base, the size or the magnification changes,
// or when a line is drawn out of order (a state loaded in mid-frame, a test
// drawing a single line). X, pattern and colour are read as each line is
// drawn.
//
// A line the renderer keeps from the frame before still shows that frame's
// sprites: before drawing, the 32 pixels under each span are saved, and
// over a kept line they are put back first.
#include "machine/sprites.h"

#include <algorithm>
#include <cstring>

#include "machine/render.h"
#include "machine/scanline.h"
#include "machine/vdp.h"

namespace {

constexpr int kEntries = 32;
constexpr int kDrawnPerLine = 4;
constexpr int kListedPerLine = kDrawnPerLine + 1;  // the fifth only for the status
constexpr uint8_t kTerminator = 0xD0;
constexpr uint8_t kSizeBit = 0x02, kMagnifyBit = 0x01;
constexpr uint8_t kEarlyClock = 0x80;
constexpr int kEarlyClockShift = 32;
constexpr uint8_t kStatusFlags = kVdpStatusFrame | kVdpStatusFifth | kVdpStatusCollision;

// The entries on each display line, in table order, at most five.
struct LineLists {
  uint8_t count[kVisibleLines];
  uint8_t entry[kVisibleLines][kListedPerLine];
  uint8_t last_looked_at;  // terminator's number, or 31
  int next_line;           // the line expected next (-1: none); any other lists again
};
LineLists lists = {{}, {}, kEntries - 1, -1};

// The display pixels the sprites of each line were drawn over: 32 from
// each x, for the spans drawn on the line the last time.
constexpr int kSpanPixels = 32;
constexpr int kLastSpanX = 256 - kSpanPixels;
struct Covered {
  uint8_t count[kVisibleLines];
  uint8_t x[kVisibleLines][kDrawnPerLine];
  uint8_t pixels[kVisibleLines][kDrawnPerLine][kSpanPixels];
};
Covered covered;

inline uint8_t* display_row(int y) { return frame_buffer + (y + kBorder) * kFrameWidth + kBorder; }

// Saves the pixels under span i of line y, starting at x: clipped to the
// picture, a span lies inside the 32 pixels from x, or from 0 or 224.
inline void cover(int y, uint8_t* row, int i, int x) {
  x = std::min(std::max(x, 0), kLastSpanX);
  covered.x[y][i] = static_cast<uint8_t>(x);
  std::memcpy(covered.pixels[y][i], row + x, kSpanPixels);
}

// Puts back what the sprites of line y covered the last time, in reverse:
// the row as it was before them.
void uncover(int y, uint8_t* row) {
  for (int i = covered.count[y] - 1; i >= 0; --i)
    std::memcpy(row + covered.x[y][i], covered.pixels[y][i], kSpanPixels);
  covered.count[y] = 0;
}

// A byte with every bit doubled: bit 7 becomes bits 15 and 14.
struct Magnified {
  uint16_t v[256];
};
constexpr Magnified make_magnified() {
  Magnified m{};
  for (int b = 0; b < 256; ++b) {
    unsigned w = 0;
    for (int i = 0; i < 8; ++i)
      if (b & (1 << i)) w |= 3u << (2 * i);
    m.v[b] = static_cast<uint16_t>(w);
  }
  return m;
}
constexpr Magnified kMagnified = make_magnified();

// A byte of pixels as 8 bytes, bit 7 first in memory: 0xFF where set.
constexpr uint64_t kEightTimes = 0x0101010101010101ull;
struct PixelMask {
  uint64_t v[256];
};
constexpr PixelMask make_pixel_mask() {
  PixelMask m{};
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i)
      if (b & (0x80 >> i)) m.v[b] |= uint64_t{0xFF} << (8 * i);
  return m;
}
constexpr PixelMask kPixelMask = make_pixel_mask();

int sprite_height(uint8_t r1) { return ((r1 & kSizeBit) ? 16 : 8) << (r1 & kMagnifyBit); }

// Adds entry e to the lists of lines begin .. end - 1.
void list_entry(int e, int begin, int end) {
  for (int line = begin; line < end; ++line) {
    uint8_t& n = lists.count[line];
    if (n < kListedPerLine) lists.entry[line][n++] = static_cast<uint8_t>(e);
  }
}

// Lists the entries of lines from..191. Out of line: it runs once a frame
// and would cost every line register saves.
__attribute__((noinline)) void list_lines(int from) {
  std::memset(lists.count + from, 0, kVisibleLines - from);
  const uint8_t* attr = vdp.vram + vdp.sprite_attr_base;
  const int height = sprite_height(vdp.regs[1]);
  lists.last_looked_at = kEntries - 1;
  for (int e = 0; e < kEntries; ++e) {
    const uint8_t y0 = attr[e * 4];
    if (y0 == kTerminator) {
      lists.last_looked_at = static_cast<uint8_t>(e);
      break;
    }
    // Lines first .. first + height - 1, modulo 256: the part below 256
    // and the part that wraps to the top.
    const int first = y0 + 1;
    list_entry(e, first > from ? first : from, std::min(first + height, kVisibleLines));
    list_entry(e, from, first + height - 256);
  }
}

// The fifth-sprite flag and number after line y.
void update_fifth(int y, int listed) {
  if (vdp.status & kVdpStatusFifth) return;
  if (listed == kListedPerLine) {
    vdp.status = static_cast<uint8_t>((vdp.status & kStatusFlags) | kVdpStatusFifth |
                                      lists.entry[y][kDrawnPerLine]);
  } else {
    vdp.status = static_cast<uint8_t>((vdp.status & kStatusFlags) | lists.last_looked_at);
  }
}

// The pixels entry a puts on line y, clipped to the picture; false when
// none. kBig: 16x16 patterns; kMagnify: every pixel 2 x 2.
template <bool kBig, bool kMagnify>
inline bool span_of(const uint8_t* a, int y, const uint8_t* patterns, SpriteSpan& s) {
  s.colour = a[3] & 0x0F;
  if (!s.colour) return false;
  const unsigned row = (static_cast<unsigned>(y - a[0] - 1) & 0xFF) >> kMagnify;
  uint32_t bits;
  if constexpr (!kBig) {
    const uint8_t p = patterns[a[2] * 8 + (row & 7)];
    bits = kMagnify ? uint32_t{kMagnified.v[p]} << 16 : uint32_t{p} << 24;
  } else {
    const unsigned base = (a[2] & 0xFCu) * 8 + (row & 15);
    const uint8_t left = patterns[base], right = patterns[base + 16];
    bits = kMagnify ? (uint32_t{kMagnified.v[left]} << 16) | kMagnified.v[right]
                    : (uint32_t{left} << 24) | (uint32_t{right} << 16);
  }
  int x = a[1];
  if (a[3] & kEarlyClock) x -= kEarlyClockShift;
  if (x < 0) {
    bits = x <= -32 ? 0 : bits & (0xFFFFFFFFu >> -x);
  } else if (x > 256 - 32) {
    bits &= ~(0xFFFFFFFFu >> (256 - x));
  }
  s.x = x;
  s.bits = bits;
  return bits != 0;
}

// Draws the listed sprites of line y and looks for collisions.
template <bool kBig, bool kMagnify>
void draw_line(int y, uint8_t* row, int listed) {
  const uint8_t* attr = vdp.vram + vdp.sprite_attr_base;
  const uint8_t* patterns = vdp.vram + vdp.sprite_pattern_base;
  const int drawn = listed < kDrawnPerLine ? listed : kDrawnPerLine;
  SpriteSpan spans[kDrawnPerLine];
  int n = 0;
  for (int i = 0; i < drawn; ++i) {
    if (span_of<kBig, kMagnify>(attr + lists.entry[y][i] * 4, y, patterns, spans[n])) {
      cover(y, row, n, spans[n].x);
      ++n;
    }
  }
  covered.count[y] = static_cast<uint8_t>(n);
  // Back to front: the lower entry ends up in front.
  // Eight pixels at a time: the bytes of the span select where the colour
  // goes; the others are written back as they were (a span starting left of
  // the picture or ending right of it stays inside the frame buffer).
  for (int i = n - 1; i >= 0; --i) {
    uint8_t* out = row + spans[i].x;
    const uint64_t colour = spans[i].colour * kEightTimes;
    for (uint32_t rest = spans[i].bits; rest; rest <<= 8, out += 8) {
      const uint8_t bits = static_cast<uint8_t>(rest >> 24);
      if (!bits) continue;
      const uint64_t m = kPixelMask.v[bits];
      uint64_t v;
      std::memcpy(&v, out, 8);
      v = (v & ~m) | (colour & m);
      std::memcpy(out, &v, 8);
    }
  }
  if (n >= 2 && !(vdp.status & kVdpStatusCollision) && spans_collide(spans, n))
    vdp.status |= kVdpStatusCollision;
}

// By register 1 bits 1-0: size, magnification.
constexpr void (*kDrawLine[4])(int, uint8_t*, int) = {
    draw_line<false, false>, draw_line<false, true>, draw_line<true, false>, draw_line<true, true>};

}  // namespace

void sprites_changed() { lists.next_line = -1; }

namespace {

// What needs the row of line y: what the sprites covered put back over a
// kept row (forgotten over a new one), then the listed sprites drawn. Out
// of line, so that a line without sprites pays for none of it.
__attribute__((noinline)) void sprites_over_row(int y, bool kept, int listed) {
  uint8_t* row = display_row(y);
  if (kept)
    uncover(y, row);
  else
    covered.count[y] = 0;
  if (listed) kDrawLine[vdp.regs[1] & (kSizeBit | kMagnifyBit)](y, row, listed);
}

}  // namespace

void render_sprites(int y, bool kept) {
  // Line 0 lists every frame.
  if (y == 0 || y != lists.next_line) list_lines(y);
  lists.next_line = y + 1;
  const int listed = lists.count[y];
  update_fifth(y, listed);
  if (listed | covered.count[y]) sprites_over_row(y, kept, listed);
}
