// Save-state stream and files.
//
// The stream is built and read field by field at fixed offsets (never by
// copying records), so a state written by the handheld (32-bit, 4-byte
// pointers) loads on a desktop and the other way round. A load reads and
// checks the whole stream before touching the machine: a truncated, damaged
// or out-of-range file is refused and the game keeps running as it was.
#include "machine/state_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "machine/replace_file.h"
#include "machine/scanline.h"
#include "machine/vdp.h"

namespace {

// One stream for loads and saves (a single global, no allocation).
uint8_t state_buffer[kStateSize];
// The header of state_pieces.
uint8_t piece_header[kStateHeaderSize];
// The console's 1 KB of RAM and the window it is mirrored over.
constexpr uint32_t kRamStart = 0x6000;
constexpr uint32_t kRamSize = 0x400;
constexpr uint32_t kRamWindow = 0x2000;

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

void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
int32_t get_signed32(const uint8_t* p) { return static_cast<int32_t>(get32(p)); }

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
    const int32_t freq = get_signed32(p + 4 + 4 * i);
    const int32_t volume = get_signed32(p + 20 + 4 * i);
    if (freq < 0 || freq > kPsgMaxFreq || volume < 0 || volume > kPsgMaxVolume) return false;
  }
  const int32_t deferred = get_signed32(p + 36);
  const uint8_t noise_mode = p[40], tone_latch = p[41], changed = p[42];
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
  if (get16(h + kStateWriteAddress) >= kVramSize || get16(h + kStateReadAddress) >= kVramSize)
    return false;
  if (h[kStateLatch] > 1) return false;
  if (h[kStateTextColour] >= kColourCount || h[kStateBackdrop] >= kColourCount) return false;
  const TableSpans& span = kTableSpans[mode];
  return table_fits(get32(h + kStateNameBase), span.name) &&
         table_fits(get32(h + kStateColourBase), span.colour) &&
         table_fits(get32(h + kStatePatternBase), span.pattern) &&
         table_fits(get32(h + kStateSpriteAttrBase), span.sprite_attr) &&
         table_fits(get32(h + kStateSpritePatternBase), span.sprite_pattern);
}

// Reads up to size bytes; returns the count, or -1 on a read error.
long read_some(gzFile gz, uint8_t* out, unsigned size) {
  const int n = gzread(gz, out, size);
  return n < 0 ? -1 : n;
}

int read_compressed(const char* path, uint8_t* out) {
  gzFile gz = gzopen(path, "rb");
  if (gz == nullptr) return 1;
  long got = 0;
  while (got < kStateSize) {
    const long n = read_some(gz, out + got, static_cast<unsigned>(kStateSize - got));
    if (n <= 0) break;
    got += n;
  }
  uint8_t extra;
  // Reading past the stream's end also makes zlib check its length and
  // checksum trailer.
  const bool complete = got == kStateSize && read_some(gz, &extra, 1) == 0;
  const bool closed = gzclose(gz) == Z_OK;
  return complete && closed ? 0 : 1;
}

int read_plain(const char* path, uint8_t* out) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return 1;
  const bool whole = std::fread(out, 1, kStateSize, f) == static_cast<size_t>(kStateSize);
  const bool at_end = std::fgetc(f) == EOF && !std::ferror(f);
  std::fclose(f);
  return whole && at_end ? 0 : 1;
}

}  // namespace

void state_capture(uint8_t out[kStateSize]) {
  build_header(out);
  std::memcpy(out + kStateMemoryOffset, machine_memory, kMemorySize);
  std::memcpy(out + kStateVramOffset, vdp.vram, kVramSize);
}

int state_pieces(StatePiece out[kStatePieceMax]) {
  build_header(piece_header);
  out[0] = {piece_header, kStateHeaderSize, 0, 0};
  // The RAM's seven mirrors repeat its first 1 KB while every store goes
  // to all eight; a direct write (a cheat) may leave them apart.
  const uint8_t* ram = machine_memory + kRamStart;
  bool mirrored = true;
  for (uint32_t at = kRamSize; at < kRamWindow && mirrored; at += kRamSize)
    mirrored = std::memcmp(ram, ram + at, kRamSize) == 0;
  if (!mirrored) {
    out[1] = {machine_memory, kMemorySize, 0, 0};
    out[2] = {vdp.vram, kVramSize, 0, 0};
    return 3;
  }
  out[1] = {machine_memory, kRamStart + kRamSize, 0, 0};
  out[2] = {ram + kRamSize, kRamWindow - kRamSize, kRamSize, kStateMemoryOffset + kRamStart};
  out[3] = {ram + kRamWindow, kMemorySize - kRamStart - kRamWindow, 0, 0};
  out[4] = {vdp.vram, kVramSize, 0, 0};
  return 5;
}

namespace {

void build_header(uint8_t out[kStateHeaderSize]) {
  std::memset(out, 0, kStateHeaderSize);
  z80_serialise(z80, out + kStateZ80);
  psg_serialise(psg, out + kStatePsg);
  out[kStateControllerMode] = controller_mode;
  put16(out + kStateController0, controllers.word[0]);
  put16(out + kStateController1, controllers.word[1]);
  put32(out + kStatePatternBase, vdp.pattern_base);
  put32(out + kStateNameBase, vdp.name_base);
  put32(out + kStateColourBase, vdp.colour_base);
  put32(out + kStateSpritePatternBase, vdp.sprite_pattern_base);
  put32(out + kStateSpriteAttrBase, vdp.sprite_attr_base);
  put16(out + kStateWriteAddress, vdp.write_address);
  put16(out + kStateReadAddress, vdp.read_address);
  out[kStateLatch] = vdp.latch;
  out[kStateTextColour] = vdp.text_colour;
  out[kStateBackdrop] = vdp.backdrop;
  out[kStateMode] = vdp.mode;
  out[kStateLineCounter] = line_counter;
  for (int i = 0; i < 8; ++i) out[kStateRegs + i] = vdp.regs[i];
  out[kStateStatus] = vdp.status;
}

}  // namespace

bool state_is_valid(const uint8_t in[kStateSize]) {
  return z80_is_valid(in + kStateZ80) && psg_is_valid(in + kStatePsg) &&
         in[kStateControllerMode] <= kControllerJoystick && vdp_is_valid(in);
}

void state_restore(const uint8_t in[kStateSize]) {
  machine_reset();
  z80_deserialise(in + kStateZ80, z80);
  psg_deserialise(in + kStatePsg, psg);  // keeps the audio output's callback
  controller_mode = in[kStateControllerMode];
  controllers.word[0] = get16(in + kStateController0);
  controllers.word[1] = get16(in + kStateController1);
  vdp.pattern_base = static_cast<uint16_t>(get32(in + kStatePatternBase));
  vdp.name_base = static_cast<uint16_t>(get32(in + kStateNameBase));
  vdp.colour_base = static_cast<uint16_t>(get32(in + kStateColourBase));
  vdp.sprite_pattern_base = static_cast<uint16_t>(get32(in + kStateSpritePatternBase));
  vdp.sprite_attr_base = static_cast<uint16_t>(get32(in + kStateSpriteAttrBase));
  vdp.write_address = get16(in + kStateWriteAddress);
  vdp.read_address = get16(in + kStateReadAddress);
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

int read_state_stream(const char* path, int compressed, uint8_t out[kStateSize]) {
  if (path == nullptr) return 1;
  return compressed ? read_compressed(path, out) : read_plain(path, out);
}

int write_state_stream(const char* path, int compressed, const uint8_t in[kStateSize]) {
  if (path == nullptr) return 1;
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
      const bool written = gzwrite(gz, in, kStateSize) == kStateSize;
      ok = gzclose(gz) == Z_OK && written;
    }
  } else {
    ok = write_all(fd, in, kStateSize);
  }
  const bool synced = sync_and_close(fd);
  return ok && synced ? 0 : 1;
}

int load_state_file(const char* path, int compressed) {
  if (read_state_stream(path, compressed, state_buffer) != 0) return 1;
  if (!state_is_valid(state_buffer)) return 1;
  state_restore(state_buffer);
  return 0;
}

int write_live_state(const char* path, int compressed) {
  state_capture(state_buffer);
  return write_state_stream(path, compressed, state_buffer);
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
