// font_gen: converts a bitmap font into the constant glyph table the
// program draws its text with. A development tool; the build uses the
// generated tables that are committed in src/ui/.
//
//   font_gen pcf <font.pcf.gz> <table-name>   6x10 cell, ISO 8859-1 codes
//   font_gen psf <font.psf.gz> <table-name>   8x8 cell, code page 437 codes
//
// The table (written to standard output as C++) has one byte per glyph row,
// top row first, glyph g at g * height; the leftmost pixel is bit
// (width - 1). Glyphs the source lacks are blank.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns bitmap fonts into C++ source for a table of 256 glyphs on standard output. main loads a
// font file whole through read_gz and hands the bytes to one of two converters: convert_pcf builds
// the table from a single file, while convert_psf runs once per file and fills only the codes
// still marked in missing. The PSF path then adds hand-drawn shapes for codes that are still
// missing, and write_table prints the result. Messages go to standard error, so they never mix
// with the generated source.
bool read_gz(const char* path, std::vector<uint8_t>& out) {
  gzFile f = gzopen(path, "rb");
  if (f == nullptr) return false;
  uint8_t buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  gzclose(f);
  // gzread gives 0 at the end of the data and a negative number on an error; after an error out
  // still holds the bytes read so far.
  return n == 0;
}

// A cursor over the file's bytes, with a byte order that can be switched through msb once a
// table's format word is known. Past the end u8 returns 0 and pos stays put, so a short file reads
// as zeros. It holds only a reference, so the vector must outlive it.
struct Reader {
  const std::vector<uint8_t>& d;
  size_t pos;
  bool msb;
  uint8_t u8() { return pos < d.size() ? d[pos++] : 0; }
  // Ignores msb, because the table directory and the format word that opens each table are
  // little-endian whatever order the rest uses.
  uint32_t u32le() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(u8()) << (8 * i);
    return v;
  }
  uint32_t u32() {
    if (!msb) return u32le();
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | u8();
    return v;
  }
  // The two bytes are read in declaration order, so 0x12 0x34 gives 0x1234 with msb set and 0x3412
  // without.
  int16_t i16() {
    uint16_t a = u8(), b = u8();
    return static_cast<int16_t>(msb ? (a << 8 | b) : (b << 8 | a));
  }
};

// A glyph's box around its origin on the baseline: the bitmap is right - left pixels wide and
// ascent + descent rows high. width is read to keep the cursor in step but plays no part in
// placing pixels.
struct Metric {
  int left, right, width, ascent, descent;
};

// PCF table types and format bits.
constexpr uint32_t kPcfMetrics = 1u << 2;
constexpr uint32_t kPcfBitmaps = 1u << 3;
constexpr uint32_t kPcfEncodings = 1u << 5;
constexpr uint32_t kPcfByteMsb = 1u << 2;
constexpr uint32_t kPcfBitMsb = 1u << 3;
constexpr uint32_t kPcfCompressedMetrics = 0x100;

// Finds the metrics, bitmap and encoding tables through the directory, then walks the encoding
// table from code to glyph index and redraws each glyph pixel by pixel into its cell. ascent is
// the number of cell rows above the baseline; pixels outside the cell are dropped.
bool convert_pcf(const std::vector<uint8_t>& d, int width, int height, int ascent,
                 std::vector<uint8_t>& table) {
  Reader toc{d, 0, false};
  if (toc.u32le() != 0x70636601u) return false;  // "\1fcp"
  uint32_t count = toc.u32le();
  // 0 can stand for "not found" because the file's magic number occupies offset 0.
  size_t metrics_at = 0, bitmaps_at = 0, encodings_at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t type = toc.u32le();
    // Steps over the entry's format and size words, so that the next read is the offset.
    toc.u32le();
    toc.u32le();
    uint32_t offset = toc.u32le();
    if (type == kPcfMetrics) metrics_at = offset;
    if (type == kPcfBitmaps) bitmaps_at = offset;
    if (type == kPcfEncodings) encodings_at = offset;
  }
  if (!metrics_at || !bitmaps_at || !encodings_at) return false;

  Reader m{d, metrics_at, false};
  uint32_t mformat = m.u32le();
  m.msb = (mformat & kPcfByteMsb) != 0;
  std::vector<Metric> metrics;
  if (mformat & kPcfCompressedMetrics) {
    // Compressed metrics have a 16-bit count and one byte per value, biased by 0x80: a byte of
    // 0x86 means 6 and 0x7F means -1.
    int n = m.i16();
    for (int i = 0; i < n; ++i) {
      Metric x{};
      x.left = m.u8() - 0x80;
      x.right = m.u8() - 0x80;
      x.width = m.u8() - 0x80;
      x.ascent = m.u8() - 0x80;
      x.descent = m.u8() - 0x80;
      metrics.push_back(x);
    }
  } else {
    uint32_t n = m.u32();
    for (uint32_t i = 0; i < n; ++i) {
      Metric x{};
      x.left = m.i16();
      x.right = m.i16();
      x.width = m.i16();
      x.ascent = m.i16();
      x.descent = m.i16();
      // The sixth value, the attributes, is read only to reach the next record.
      m.i16();
      metrics.push_back(x);
    }
  }

  Reader b{d, bitmaps_at, false};
  uint32_t bformat = b.u32le();
  b.msb = (bformat & kPcfByteMsb) != 0;
  bool bit_msb = (bformat & kPcfBitMsb) != 0;
  // Glyph rows are padded to 1, 2, 4 or 8 bytes, chosen by the low two format bits.
  int pad = 1 << (bformat & 3);
  uint32_t glyphs = b.u32();
  std::vector<uint32_t> offsets(glyphs);
  for (auto& o : offsets) o = b.u32();
  // Four total sizes, one per padding choice, lie between the offsets and the bitmap data; reading
  // them leaves pos at the first data byte.
  uint32_t sizes[4];
  for (auto& s : sizes) s = b.u32();
  size_t data_at = b.pos;

  Reader e{d, encodings_at, false};
  uint32_t eformat = e.u32le();
  e.msb = (eformat & kPcfByteMsb) != 0;
  int min2 = e.i16(), max2 = e.i16(), min1 = e.i16(), max1 = e.i16();
  e.i16();                                   // default char
  if (min1 != 0 || max1 != 0) return false;  // single-byte fonts only

  table.assign(256 * height, 0);
  for (int code = min2; code <= max2 && code < 256; ++code) {
    // Read before any test, so that a skipped code still uses up its entry. 0xFFFF marks a code
    // without a glyph.
    uint16_t index = static_cast<uint16_t>(e.i16());
    if (index == 0xFFFF || index >= metrics.size() || index >= glyphs) continue;
    const Metric& g = metrics[index];
    int gw = g.right - g.left;
    int row_bytes = (gw + 7) / 8;
    // Rounds up to whole padding units: a 10-pixel row needs 2 bytes, which become 4 when pad is
    // 4.
    row_bytes = (row_bytes + pad - 1) / pad * pad;
    int gh = g.ascent + g.descent;
    for (int r = 0; r < gh; ++r) {
      // Lines up the baselines: with a cell ascent of 8, a glyph of ascent 7 starts in cell row 1.
      int cy = ascent - g.ascent + r;
      if (cy < 0 || cy >= height) continue;
      for (int c = 0; c < gw; ++c) {
        size_t at = data_at + offsets[index] + static_cast<size_t>(r) * row_bytes + c / 8;
        if (at >= d.size()) continue;
        // The format decides whether the leftmost pixel of a byte is bit 7 or bit 0.
        int bit = bit_msb ? 7 - c % 8 : c % 8;
        if (!((d[at] >> bit) & 1)) continue;
        int cx = g.left + c;
        if (cx < 0 || cx >= width) continue;
        // In a cell 6 wide, column 0 sets bit 5 (0x20) and column 5 sets bit 0.
        table[code * height + cy] |= static_cast<uint8_t>(1 << (width - 1 - cx));
      }
    }
  }
  return true;
}

// Unicode code points of code page 437, 0-255 (0 and 255 stay blank).
constexpr uint16_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x0000,
};

// Our own shapes for the few code page 437 signs the console fonts lack.
struct DrawnGlyph {
  int code;
  uint8_t rows[8];
};
// Rows run from the top with bit 7 leftmost, the same layout as the 8-pixel table, so main can
// copy them unchanged.
constexpr DrawnGlyph kDrawn[] = {
    {16, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},   // right-pointing pointer
    {17, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},   // left-pointing pointer
    {158, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},  // peseta sign
    {169, {0x00, 0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00}},  // reversed not sign
    {236, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},  // infinity
    {239, {0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}},  // intersection
    {240, {0x00, 0xFC, 0x00, 0xFC, 0x00, 0xFC, 0x00, 0x00}},  // identical to
};

// PSF1 console font with a Unicode table, 8 pixels wide. Fills the codes of
// table that are still missing (missing[code] set) from this font.
bool convert_psf(const std::vector<uint8_t>& d, int height, std::vector<uint8_t>& table,
                 std::array<bool, 256>& missing) {
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) return false;
  int mode = d[2];
  int charsize = d[3];
  // Mode bit 1 announces the Unicode table, without which glyphs could not be matched to codes;
  // bit 0 selects 512 glyphs instead of 256.
  if (charsize != height || !(mode & 0x02)) return false;
  size_t glyphs = (mode & 0x01) ? 512 : 256;
  // The Unicode table follows the 4-byte header and the bitmaps: for 256 glyphs of 8 bytes it
  // starts at 2052.
  size_t at = 4 + glyphs * charsize;
  if (d.size() < at) return false;
  // Unicode table: per glyph, 16-bit code points up to 0xFFFF; 0xFFFE starts
  // a sequence, which is skipped.
  std::vector<int> glyph_of(0x10000, -1);
  for (size_t g = 0; g < glyphs && at + 1 < d.size(); ++g) {
    bool in_sequence = false;
    while (at + 1 < d.size()) {
      uint16_t u = static_cast<uint16_t>(d[at] | d[at + 1] << 8);
      at += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) {
        // Stays set until this glyph's 0xFFFF, so the members of a sequence are not mistaken for
        // single code points.
        in_sequence = true;
        continue;
      }
      // The first glyph that claims a code point keeps it.
      if (!in_sequence && glyph_of[u] < 0) glyph_of[u] = static_cast<int>(g);
    }
  }
  for (int code = 1; code < 255; ++code) {
    if (!missing[code]) continue;
    int g = glyph_of[kCp437[code]];
    if (g < 0) continue;
    std::memcpy(&table[code * height], &d[4 + static_cast<size_t>(g) * charsize], height);
    // Clearing the mark gives earlier font files priority, since a later call skips this code.
    missing[code] = false;
  }
  return true;
}

// Expects 256 * height bytes in t. origin is printed inside a line comment, so any line break in
// it must be followed by its own "//".
void write_table(const char* name, const char* origin, int width, int height,
                 const std::vector<uint8_t>& t) {
  std::printf("// Generated by tools/font_gen from %s.\n", origin);
  std::printf("// %dx%d glyphs, one byte per row, leftmost pixel in bit %d.\n", width, height,
              width - 1);
  std::printf("#include \"draw/font.h\"\n\n");
  std::printf("const std::array<uint8_t, %zu> %s = {{\n", t.size(), name);
  for (int g = 0; g < 256; ++g) {
    std::printf("    ");
    for (int r = 0; r < height; ++r)
      std::printf("0x%02X,%s", t[g * height + r], r + 1 < height ? " " : "");
    std::printf("  // %d\n", g);
  }
  std::printf("}};\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: font_gen pcf|psf <table name> <font file> [fallback font files...]\n");
    return 2;
  }
  std::string kind = argv[1];
  const char* name = argv[2];
  std::vector<uint8_t> table;
  std::string origin;
  std::array<bool, 256> missing;
  missing.fill(true);
  for (int i = 3; i < argc; ++i) {
    std::vector<uint8_t> data;
    if (!read_gz(argv[i], data)) {
      std::fprintf(stderr, "font_gen: cannot read %s\n", argv[i]);
      return 1;
    }
    const char* base = std::strrchr(argv[i], '/');
    base = base ? base + 1 : argv[i];
    if (!origin.empty()) origin += ", ";
    origin += base;
    if (kind == "pcf") {
      // A cell 6 wide and 10 high with 8 rows above the baseline, leaving 2 for descenders.
      if (!convert_pcf(data, 6, 10, 8, table)) {
        std::fprintf(stderr, "font_gen: %s is not a 6x10 single-byte PCF font\n", argv[i]);
        return 1;
      }
      // A PCF font fills the table alone, so further file arguments are not read.
      break;
    }
    if (kind != "psf") {
      std::fprintf(stderr, "font_gen: unknown kind %s\n", argv[1]);
      return 2;
    }
    // Allocated for the first font only; doing it again would wipe the glyphs already collected.
    if (table.empty()) table.assign(256 * 8, 0);
    if (!convert_psf(data, 8, table, missing)) {
      std::fprintf(stderr, "font_gen: %s is not an 8x8 PSF1 font with a Unicode table\n", argv[i]);
      return 1;
    }
  }
  if (kind == "pcf") {
    origin += ", the X11 misc-fixed 6x10 font (public domain; Debian package xfonts-base)";
    write_table(name, origin.c_str(), 6, 10, table);
    return 0;
  }
  // Runs after all the fonts, so a drawn shape never replaces a font's own glyph.
  for (const DrawnGlyph& g : kDrawn) {
    if (!missing[g.code]) continue;
    std::memcpy(&table[g.code * 8], g.rows, 8);
    missing[g.code] = false;
  }
  // A code without a glyph is only reported: its rows stay blank and the table is still written.
  for (int code = 1; code < 255; ++code) {
    if (missing[code])
      std::fprintf(stderr, "font_gen: no glyph for code %d (U+%04X)\n", code, kCp437[code]);
  }
  origin +=
      ",\n// console fonts of Debian's console-setup-linux package, whose copyright file states\n"
      "// that its console fonts are public domain; codes follow code page 437, and the\n"
      "// seven signs those fonts lack are drawn by font_gen itself";
  write_table(name, origin.c_str(), 8, 8, table);
  return 0;
}
