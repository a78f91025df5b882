// Save-state stream and files.
//
// The stream is built and read field by field at fixed offsets (never by
// copying records), so a state written by the handheld (32-bit, 4-byte
// pointers) loads on a desktop and the other way round. A load reads and
// checks the whole file before touching the machine: a truncated, damaged
// or out-of-range file is refused and the game keeps running as it was.
// After the stream come the sections (their layout, and how to add one, is
// described in state_sections.cpp); a file of the bare stream has none.
#include "machine/state_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "machine/replace_file.h"
#include "machine/scanline.h"
#include "machine/sgm.h"
#include "machine/vdp.h"
#include "z80/bytes.h"

namespace {

// One file's bytes for loads and saves (a single global, no allocation);
// one byte more than the largest file tells a file too long.
uint8_t state_buffer[kStateFileMax + 1];
StateError last_error = StateError::kNone;
// The header and the sections of state_pieces.
uint8_t piece_header[kStateHeaderSize];
uint8_t piece_trailer[kStateSectionsMax];
// The console's 1 KB of RAM and the window it is mirrored over.
constexpr uint32_t kBiosSize = 0x2000;
constexpr uint32_t kRamStart = 0x6000;
constexpr uint32_t kRamSize = 0x400;
constexpr uint32_t kRamWindow = 0x2000;
constexpr uint32_t kCartStart = 0x8000;

void build_header(uint8_t out[kStateHeaderSize]);

constexpr int kVdpModeCount = 4;
constexpr int kColourCount = 16;
// The highest frequency value the chip model produces (noise rate 0) and
// its loudest volume.
constexpr int32_t kPsgMaxFreq = 20000;
constexpr int32_t kPsgMaxVolume = 240;
constexpr uint8_t kPsgChannelBits = 0x0F;
constexpr uint8_t kPsgNoiseModeMax = 3;
// The longest slice the machine sets is a vertical-blanking slice; a whole
// PAL frame bounds every usable period and budget.
constexpr int32_t kMaxSliceTStates = 71600;

// Bytes each table is read over, from its base, by the renderer and the
// collision pass in each screen mode (0: not read in that mode). Text
// mode draws no sprites.
struct TableSpans {
  int name, colour, pattern, sprite_attr, sprite_pattern;
};
constexpr TableSpans kTableSpans[kVdpModeCount] = {
    {24 * 40, 0, 256 * 8, 0, 0},                     // text
    {24 * 32, 32, 256 * 8, 32 * 4, 256 * 8},         // Graphics I
    {24 * 32, 3 * 2048, 3 * 2048, 32 * 4, 256 * 8},  // Graphics II
    {24 * 32, 0, 256 * 8, 32 * 4, 256 * 8},          // multicolour
};

bool table_fits(uint32_t base, int span) {
  if (base >= static_cast<uint32_t>(kVramSize)) return false;
  return base + static_cast<uint32_t>(span) <= static_cast<uint32_t>(kVramSize);
}

bool is_tone_latch(uint8_t v) {
  const int kind = v & 0xF0;
  return kind == 0x80 || kind == 0xA0 || kind == 0xC0;
}

bool psg_is_valid(const uint8_t* p) {
  for (int i = 0; i < 4; ++i) {
    const int32_t freq = get_le32_signed(p + kPsgImageFreq + 4 * i);
    const int32_t volume = get_le32_signed(p + kPsgImageVolume + 4 * i);
    if (freq < 0 || freq > kPsgMaxFreq || volume < 0 || volume > kPsgMaxVolume) return false;
  }
  const int32_t deferred = get_le32_signed(p + kPsgImageDeferred);
  const uint8_t noise_mode = p[kPsgImageNoiseMode], tone_latch = p[kPsgImageToneLatch],
                changed = p[kPsgImageChanged];
  return (deferred == 0 || deferred == 1) && noise_mode <= kPsgNoiseModeMax &&
         (tone_latch == 0 || is_tone_latch(tone_latch)) && (changed & ~kPsgChannelBits) == 0;
}

bool z80_is_valid(const uint8_t* p) {
  Z80State s;
  z80_deserialise(p, s);
  return s.period >= 1 && s.period <= kMaxSliceTStates && s.budget >= -kMaxSliceTStates &&
         s.budget <= s.period;
}

bool vdp_is_valid(const uint8_t* h) {
  const uint8_t mode = h[kStateMode];
  if (mode >= kVdpModeCount) return false;
  if (h[kStateLineCounter] > kVisibleLines) return false;
  if (get_le16(h + kStateWriteAddress) >= kVramSize || get_le16(h + kStateReadAddress) >= kVramSize)
    return false;
  if (h[kStateLatch] > 1) return false;
  if (h[kStateTextColour] >= kColourCount || h[kStateBackdrop] >= kColourCount) return false;
  const TableSpans& span = kTableSpans[mode];
  return table_fits(get_le32(h + kStateNameBase), span.name) &&
         table_fits(get_le32(h + kStateColourBase), span.colour) &&
         table_fits(get_le32(h + kStatePatternBase), span.pattern) &&
         table_fits(get_le32(h + kStateSpriteAttrBase), span.sprite_attr) &&
         table_fits(get_le32(h + kStateSpritePatternBase), span.sprite_pattern);
}

// Reads up to size bytes; returns the count, or -1 on a read error.
long read_some(gzFile gz, uint8_t* out, unsigned size) {
  const int n = gzread(gz, out, size);
  return n < 0 ? -1 : n;
}

// Reads into out until the data ends or one byte more than cap - 1 would be
// needed; *size is the count. The caller's cap is one above the largest
// file, so a read that fills it is a file too long.
StateError read_compressed(const char* path, uint8_t* out, size_t cap, size_t* size) {
  gzFile gz = gzopen(path, "rb");
  if (gz == nullptr) return StateError::kUnreadable;
  size_t got = 0;
  bool failed = false;
  while (got < cap) {
    const size_t want = cap - got > (1u << 20) ? (1u << 20) : cap - got;
    const long n = read_some(gz, out + got, static_cast<unsigned>(want));
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // Reading to the stream's end makes zlib check its length and checksum
  // trailer; a file cut short shows as an error there.
  const bool closed = gzclose(gz) == Z_OK;
  *size = got;
  if (got == cap) return StateError::kTooLong;
  return failed || !closed ? StateError::kUnreadable : StateError::kNone;
}

StateError read_plain(const char* path, uint8_t* out, size_t cap, size_t* size) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return StateError::kUnreadable;
  *size = std::fread(out, 1, cap, f);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return StateError::kUnreadable;
  return *size == cap ? StateError::kTooLong : StateError::kNone;
}

}  // namespace

void state_capture(uint8_t out[kStateSize]) {
  build_header(out);
  copy_address_space(out + kStateMemoryOffset);
  std::memcpy(out + kStateVramOffset, vdp.vram, kVramSize);
}

int state_pieces(StatePiece out[kStatePieceMax]) {
  build_header(piece_header);
  int n = 0;
  out[n++] = {piece_header, kStateHeaderSize, 0, 0, false};
  // Below the RAM: the BIOS, and the empty space after it, hold what a
  // reset left there until the module's RAM is mapped over them.
  out[n++] = {machine_memory, kBiosSize, 0, 0, !sgm.lower_ram};
  out[n++] = {machine_memory + kBiosSize, kRamStart - kBiosSize, 0, 0, !sgm.upper_ram};
  // The RAM's seven mirrors repeat its first 1 KB while every store goes
  // to all eight; a direct write (a cheat) may leave them apart.
  // The window repeats its first 1 KB when each byte equals the one 1 KB
  // after it: one comparison of the window with itself, shifted.
  const uint8_t* ram = machine_memory + kRamStart;
  if (std::memcmp(ram, ram + kRamSize, kRamWindow - kRamSize) == 0) {
    out[n++] = {ram, kRamSize, 0, 0, false};
    out[n++] = {ram + kRamSize, kRamWindow - kRamSize, kRamSize, kStateMemoryOffset + kRamStart,
                false};
  } else {
    out[n++] = {ram, kRamWindow, 0, 0, false};
  }
  // The cartridge: the fixed half, and the window, fixed too unless it
  // shows the selected page of a bank-switched image.
  out[n++] = {machine_memory + kCartStart, kBankWindow - kCartStart, 0, 0, true};
  out[n++] = {cart_window, kMemorySize - kBankWindow, 0, 0, cart_banks.pages == 0};
  out[n++] = {vdp.vram, kVramSize, 0, 0, false};
  // The sections, as state_capture_all writes them; none fitting where
  // some are due gives no state at all.
  const StateSectionTable kinds = state_section_kinds();
  // Checksummed only when the state is put together for use.
  const size_t trailer = write_state_sections(kinds, piece_trailer, sizeof piece_trailer, false);
  if (trailer == 0) {
    for (int i = 0; i < kinds.count; ++i)
      if (kinds.kinds[i]->length() != 0) return 0;
  } else {
    out[n++] = {piece_trailer, static_cast<uint32_t>(trailer), 0, 0, false};
  }
  return n;
}

void state_seal(uint8_t* in, size_t size) {
  if (size > static_cast<size_t>(kStateSize))
    seal_state_sections(in + kStateSize, size - kStateSize);
}

namespace {

void build_header(uint8_t out[kStateHeaderSize]) {
  std::memset(out, 0, kStateHeaderSize);
  z80_serialise(z80, out + kStateZ80);
  psg_serialise(psg, out + kStatePsg);
  out[kStateControllerMode] = controller_mode;
  put_le16(out + kStateController0, controllers.word[0]);
  put_le16(out + kStateController1, controllers.word[1]);
  put_le32(out + kStatePatternBase, vdp.pattern_base);
  put_le32(out + kStateNameBase, vdp.name_base);
  put_le32(out + kStateColourBase, vdp.colour_base);
  put_le32(out + kStateSpritePatternBase, vdp.sprite_pattern_base);
  put_le32(out + kStateSpriteAttrBase, vdp.sprite_attr_base);
  put_le16(out + kStateWriteAddress, vdp.write_address);
  put_le16(out + kStateReadAddress, vdp.read_address);
  out[kStateLatch] = vdp.latch;
  out[kStateTextColour] = vdp.text_colour;
  out[kStateBackdrop] = vdp.backdrop;
  out[kStateMode] = vdp.mode;
  out[kStateLineCounter] = line_counter;
  for (int i = 0; i < 8; ++i) out[kStateRegs + i] = vdp.regs[i];
  out[kStateStatus] = vdp.status;
}

}  // namespace

size_t state_capture_all(uint8_t* out, size_t cap) {
  if (cap < static_cast<size_t>(kStateSize)) return 0;
  state_capture(out);
  const size_t room = cap - kStateSize;
  const size_t trailer = write_state_sections(state_section_kinds(), out + kStateSize,
                                              room < kStateSectionsMax ? room : kStateSectionsMax);
  // A trailer that would not fit leaves no state at all rather than one
  // missing a section.
  if (trailer == 0) {
    for (int i = 0; i < state_section_kinds().count; ++i)
      if (state_section_kinds().kinds[i]->length() != 0) return 0;
  }
  return kStateSize + trailer;
}

StateError state_check(const uint8_t* in, size_t size) {
  if (size < static_cast<size_t>(kStateSize)) return StateError::kShort;
  if (size > kStateFileMax) return StateError::kTooLong;
  if (!state_is_valid(in)) return StateError::kOutOfRange;
  return check_state_sections(state_section_kinds(), in + kStateSize, size - kStateSize);
}

void state_apply(const uint8_t* in, size_t size) {
  state_restore(in);
  apply_state_sections(state_section_kinds(), in + kStateSize, size - kStateSize);
}

bool state_is_valid(const uint8_t in[kStateSize]) {
  return z80_is_valid(in + kStateZ80) && psg_is_valid(in + kStatePsg) &&
         in[kStateControllerMode] <= kControllerJoystick && vdp_is_valid(in);
}

void state_restore(const uint8_t in[kStateSize]) {
  machine_reset();
  z80_deserialise(in + kStateZ80, z80);
  psg_deserialise(in + kStatePsg, psg);  // keeps the audio output's callback
  controller_mode = in[kStateControllerMode];
  controllers.word[0] = get_le16(in + kStateController0);
  controllers.word[1] = get_le16(in + kStateController1);
  vdp.pattern_base = static_cast<uint16_t>(get_le32(in + kStatePatternBase));
  vdp.name_base = static_cast<uint16_t>(get_le32(in + kStateNameBase));
  vdp.colour_base = static_cast<uint16_t>(get_le32(in + kStateColourBase));
  vdp.sprite_pattern_base = static_cast<uint16_t>(get_le32(in + kStateSpritePatternBase));
  vdp.sprite_attr_base = static_cast<uint16_t>(get_le32(in + kStateSpriteAttrBase));
  vdp.write_address = get_le16(in + kStateWriteAddress);
  vdp.read_address = get_le16(in + kStateReadAddress);
  vdp.latch = in[kStateLatch];
  vdp.text_colour = in[kStateTextColour];
  vdp.backdrop = in[kStateBackdrop];
  vdp.mode = in[kStateMode];
  line_counter = in[kStateLineCounter];
  for (int i = 0; i < 8; ++i) vdp.regs[i] = in[kStateRegs + i];
  vdp.status = in[kStateStatus];
  std::memcpy(machine_memory, in + kStateMemoryOffset, kMemorySize);
  std::memcpy(vdp.vram, in + kStateVramOffset, kVramSize);
}

StateError read_state_bytes(const char* path, int compressed, uint8_t* out, size_t cap,
                            size_t* size) {
  *size = 0;
  if (path == nullptr) return StateError::kUnreadable;
  if (cap <= kStateFileMax) return StateError::kTooLong;
  const StateError e = compressed ? read_compressed(path, out, kStateFileMax + 1, size)
                                  : read_plain(path, out, kStateFileMax + 1, size);
  if (e != StateError::kNone) return e;
  return *size < static_cast<size_t>(kStateSize) ? StateError::kShort : StateError::kNone;
}

int write_state_stream(const char* path, int compressed, const uint8_t in[kStateSize]) {
  return write_state_bytes(path, compressed, in, kStateSize);
}

int write_state_bytes(const char* path, int compressed, const uint8_t* in, size_t size) {
  if (path == nullptr || size > kStateFileMax) return 1;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return 1;
  bool ok;
  if (compressed) {
    // The gzip stream gets its own descriptor, closed by gzclose; ours stays
    // open for the flush to storage.
    const int gz_fd = ::dup(fd);
    gzFile gz = gz_fd >= 0 ? gzdopen(gz_fd, "wb") : nullptr;
    if (gz == nullptr) {
      if (gz_fd >= 0) ::close(gz_fd);
      ok = false;
    } else {
      const bool written = gzwrite(gz, in, static_cast<unsigned>(size)) == static_cast<int>(size);
      ok = gzclose(gz) == Z_OK && written;
    }
  } else {
    ok = write_all(fd, in, size);
  }
  const bool synced = sync_and_close(fd);
  return ok && synced ? 0 : 1;
}

int load_state_file(const char* path, int compressed) {
  size_t size = 0;
  last_error = read_state_bytes(path, compressed, state_buffer, sizeof state_buffer, &size);
  if (last_error == StateError::kNone) last_error = state_check(state_buffer, size);
  if (last_error != StateError::kNone) return 1;
  state_apply(state_buffer, size);
  return 0;
}

StateError state_last_error() { return last_error; }

int write_live_state(const char* path, int compressed) {
  const size_t size = state_capture_all(state_buffer, sizeof state_buffer);
  if (size == 0) return 1;
  return write_state_bytes(path, compressed, state_buffer, size);
}

int save_state_file(const char* path, int compressed) {
  if (path == nullptr) return 1;
  char temp[4096];
  if (!temp_path_of(path, temp, sizeof temp)) return 1;
  if (write_live_state(temp, compressed) != 0) {
    std::remove(temp);
    return 1;
  }
  return commit_replacement(temp, path) ? 0 : 1;
}
