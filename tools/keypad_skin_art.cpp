// Draws the bundled keypad skin: translucent boards of 3 x 3 cells with
// each cell's four characters where their face buttons sit (X top, Y left,
// A right, B bottom, each in its own colour), in the program's 8x8 font,
// and sheets of 64 x 64 highlight rings around the cells.
#include "keypad_skin_art.h"

#include <string>

#include "controls/keypad_chars.h"
#include "draw/font.h"

namespace {

struct Rgba {
  int r, g, b, a;
};

int clamp8(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

struct Canvas {
  RgbaImage im;
  Canvas(int w, int h) : im{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)} {}
  // Source-over compositing of c onto the pixel.
  void blend(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= im.w || y >= im.h) return;
    uint8_t* p = &im.rgba[(static_cast<size_t>(y) * im.w + x) * 4];
    int sa = clamp8(c.a);
    int da = p[3];
    int oa = sa + da * (255 - sa) / 255;
    if (oa == 0) return;
    int src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
      p[i] =
          static_cast<uint8_t>(clamp8((clamp8(src[i]) * sa + p[i] * da * (255 - sa) / 255) / oa));
    p[3] = static_cast<uint8_t>(oa);
  }
  void fill(int x0, int y0, int w, int h, Rgba c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) blend(x, y, c);
  }
  // Rectangle with its corners cut by radius pixels.
  void rounded(int x0, int y0, int w, int h, int radius, Rgba c) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int dx = x < radius ? radius - x : x >= w - radius ? x - (w - radius - 1) : 0;
        int dy = y < radius ? radius - y : y >= h - radius ? y - (h - radius - 1) : 0;
        if (dx * dx + dy * dy > radius * radius) continue;
        blend(x0 + x, y0 + y, c);
      }
    }
  }
  void frame(int x0, int y0, int w, int h, int thickness, Rgba c) {
    fill(x0, y0, w, thickness, c);
    fill(x0, y0 + h - thickness, w, thickness, c);
    fill(x0, y0 + thickness, thickness, h - 2 * thickness, c);
    fill(x0 + w - thickness, y0 + thickness, thickness, h - 2 * thickness, c);
  }
  // 8x8 glyphs with a dark shadow one pixel down and right.
  void text(int x, int y, const std::string& s, Rgba c) {
    for (int pass = 0; pass < 2; ++pass) {
      int off = pass == 0 ? 1 : 0;
      Rgba col = pass == 0 ? Rgba{0, 0, 0, 200} : c;
      for (size_t i = 0; i < s.size(); ++i) {
        const uint8_t* rows = &font_8x8[static_cast<uint8_t>(s[i]) * 8];
        for (int r = 0; r < 8; ++r)
          for (int k = 0; k < 8; ++k)
            if ((rows[r] >> (7 - k)) & 1)
              blend(x + static_cast<int>(i) * 8 + k + off, y + r + off, col);
      }
    }
  }
};

// Board layout: cells of kCellSize with a one-pixel gap, kCellPitch apart,
// the grid centred in the box.
constexpr int kCellSize = kKeypadCellPitch - 1;
constexpr int kMargin = (kKeypadBoxSize - 3 * kKeypadCellPitch) / 2;  // 10
constexpr int kInset = 3;  // characters from the cell's edge

// Glyphs standing for an entry of the table (code page 437 shapes): the
// character itself; a space bar for space; arrows for the text editor's
// delete (9), new line (10) and tab (14); caret notation for the other
// codes below 32; nothing for 0.
std::string label(uint8_t code) {
  if (code == 0) return "";
  if (code == ' ') return "\xC0\xD9";
  if (code == 9) return "\x1B";
  if (code == 10) return "\x11\xD9";
  if (code == 14) return "\x1A\xB3";
  if (code < 32) return std::string("^") + static_cast<char>(code + 64);
  return std::string(1, static_cast<char>(code));
}

constexpr Rgba kFaceColours[kKeypadFaceCount] = {
    {120, 235, 120, 255},  // Y green
    {255, 135, 135, 255},  // A red
    {130, 190, 255, 255},  // X blue
    {255, 225, 90, 255},   // B yellow
};

struct SetLook {
  Rgba panel, cell, ring;
};
constexpr SetLook kSetLooks[kKeypadSetCount] = {
    {{16, 24, 58, 215}, {30, 42, 92, 235}, {255, 230, 80, 255}},  // lower case: blue
    {{40, 18, 58, 215}, {66, 34, 92, 235}, {255, 230, 80, 255}},  // upper case: violet
    {{12, 44, 34, 215}, {24, 74, 56, 235}, {255, 170, 60, 255}},  // digits: green
    {{52, 30, 14, 215}, {86, 52, 26, 235}, {255, 170, 60, 255}},  // punctuation: brown
};

RgbaImage board(int set, bool direction_held) {
  const SetLook& look = kSetLooks[set];
  Canvas c(kKeypadBoxSize, kKeypadBoxSize);
  c.rounded(0, 0, kKeypadBoxSize, kKeypadBoxSize, 8, look.panel);
  // While a direction is held the frame lights up.
  Rgba edge = direction_held ? Rgba{235, 240, 255, 255} : Rgba{110, 120, 150, 255};
  c.frame(2, 2, kKeypadBoxSize - 4, kKeypadBoxSize - 4, direction_held ? 2 : 1, edge);
  for (int row = 0; row < kKeypadGrid; ++row) {
    for (int col = 0; col < kKeypadGrid; ++col) {
      int x = kMargin + kKeypadCellPitch * col;
      int y = kMargin + kKeypadCellPitch * row;
      Rgba cell = look.cell;
      if (direction_held) cell = {cell.r - 8, cell.g - 8, cell.b - 8, cell.a};
      c.rounded(x, y, kCellSize, kCellSize, 4, cell);
      const uint8_t* e = kKeypadChars[set][row][col];
      std::string top = label(e[kFaceX]), bottom = label(e[kFaceB]);
      std::string left = label(e[kFaceY]), right = label(e[kFaceA]);
      int mid = y + (kCellSize - 8) / 2;
      c.text(x + (kCellSize - 8 * static_cast<int>(top.size())) / 2, y + kInset, top,
             kFaceColours[kFaceX]);
      c.text(x + (kCellSize - 8 * static_cast<int>(bottom.size())) / 2, y + kCellSize - kInset - 8,
             bottom, kFaceColours[kFaceB]);
      c.text(x + kInset, mid, left, kFaceColours[kFaceY]);
      c.text(x + kCellSize - kInset - 8 * static_cast<int>(right.size()), mid, right,
             kFaceColours[kFaceA]);
    }
  }
  return c.im;
}

RgbaImage highlights(int set) {
  const SetLook& look = kSetLooks[set];
  Canvas c(kKeypadGrid * kKeypadHighlightSize, kKeypadGrid * kKeypadHighlightSize);
  // The highlight of a cell is drawn kCellPitch * column from the box, so
  // its cell lies kMargin into it.
  constexpr int kRing = 3;
  for (int row = 0; row < kKeypadGrid; ++row) {
    for (int col = 0; col < kKeypadGrid; ++col) {
      int x = kKeypadHighlightSize * col + kMargin - kRing - 1;
      int y = kKeypadHighlightSize * row + kMargin - kRing - 1;
      int size = kCellSize + 2 * (kRing + 1);
      c.fill(x + kRing, y + kRing, size - 2 * kRing, size - 2 * kRing, {255, 255, 255, 40});
      c.frame(x, y, size, size, kRing, look.ring);
      c.frame(x - 1, y - 1, size + 2, size + 2, 1, {0, 0, 0, 160});
    }
  }
  return c.im;
}

}  // namespace

std::vector<RgbaImage> keypad_skin_images() {
  std::vector<RgbaImage> images;
  for (int set = 0; set < kKeypadSetCount; ++set) {
    images.push_back(board(set, false));
    images.push_back(board(set, true));
    images.push_back(highlights(set));
  }
  return images;
}
