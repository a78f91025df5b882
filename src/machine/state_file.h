// Save-state stream: the whole machine as one 82 068-byte little-endian
// stream (processor, sound chip, controllers, video chip registers, the 64 KB
// address space and the 16 KB of VRAM), followed by sections for what the
// machine holds beyond it (state_sections.h), and its files: ".stz" is all
// of it through zlib's gzip functions, ".sta" the plain bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/memory.h"
#include "machine/psg.h"
#include "machine/state_sections.h"
#include "z80/z80.h"

constexpr int kStateHeaderSize = 148;
constexpr int kStateMemoryOffset = kStateHeaderSize;
constexpr int kStateVramOffset = kStateMemoryOffset + kMemorySize;
constexpr int kStateSize = kStateVramOffset + kVramSize;
static_assert(kStateSize == 82068, "state stream size");
// A whole state file: the stream and the largest trailer of sections.
constexpr size_t kStateFileMax = kStateSize + kStateSectionsMax;

// Header offsets.
constexpr int kStateZ80 = 0;
constexpr int kStatePsg = kStateZ80 + kZ80StateSize;
constexpr int kStateControllerMode = 100;
constexpr int kStateController0 = 102;
constexpr int kStateController1 = 104;
constexpr int kStatePatternBase = 108;
constexpr int kStateNameBase = 112;
constexpr int kStateColourBase = 116;
constexpr int kStateSpritePatternBase = 120;
constexpr int kStateSpriteAttrBase = 124;
constexpr int kStateWriteAddress = 128;
constexpr int kStateReadAddress = 130;
constexpr int kStateLatch = 132;
constexpr int kStateTextColour = 133;
constexpr int kStateBackdrop = 134;
constexpr int kStateMode = 135;
constexpr int kStateLineCounter = 136;
constexpr int kStateRegs = 137;
constexpr int kStateStatus = 145;
static_assert(kStatePsg + kPsgStateSize == kStateControllerMode, "sound chip record ends at 100");
static_assert(kStateStatus + 1 + 2 == kStateHeaderSize, "two reserved bytes end the header");

// The live machine as a stream; reserved bytes and the sound chip's
// callback reference are written as 0. The address space is the one the
// processor sees (a bank-switched cartridge's selected page at 0xC000).
void state_capture(uint8_t out[kStateSize]);
// The stream and the sections of the live machine; returns the size (at
// most kStateFileMax), 0 when cap is too small.
size_t state_capture_all(uint8_t* out, size_t cap);
// Checks a whole state (stream, then sections) against the machine.
StateError state_check(const uint8_t* in, size_t size);
// Resets the machine and applies a checked state: the stream, then the
// sections.
void state_apply(const uint8_t* in, size_t size);

// The bytes of state_capture_all as the pieces they are made of, in order,
// without copying the large ones: the header and the sections built into
// buffers of the serialiser's own, the address space and VRAM where they
// live. For callers that look at every frame's state (the rewind ring);
// valid until the next call or the next change to the machine. Returns
// the number of pieces, 0 when the sections do not fit. The sections'
// checksums are left 0 (state_seal fills them in a copy).
//
// A piece with a repeat period holds nothing of its own: its bytes are the
// `period` bytes at stream offset `repeat_of`, over and over (the RAM's
// mirrors, while they all hold the same). A caller may skip it and copy
// the bytes back from their source. A fixed piece holds what the running
// machine does not change for as long as the piece stays fixed: the
// cartridge as loaded (no store reaches it, and a load resets the
// machine), the BIOS and the empty space while the module's RAM is not
// mapped over them. A caller comparing the states of one run may skip
// fixed pieces, and compares them again whenever the set of fixed pieces
// changes (mapping the RAM away brings back the bytes from before).
struct StatePiece {
  const uint8_t* data;
  uint32_t size;
  uint32_t period;  // 0: bytes of its own
  uint32_t repeat_of;
  bool fixed;
};
constexpr int kStatePieceMax = 10;
int state_pieces(StatePiece out[kStatePieceMax]);
// Fills in the checksums of the sections of a whole state (stream and
// sections) put together from state_pieces.
void state_seal(uint8_t* in, size_t size);
// True when every field of the stream is one the machine can run from:
// screen mode 0-3, line counter 0-192, VRAM addresses below 16 KB, every
// table the current mode reads inside VRAM, colours 0-15, a usable
// processor slice, sound values in the chip model's ranges.
bool state_is_valid(const uint8_t in[kStateSize]);
// Resets the machine and applies a valid stream (check it first).
void state_restore(const uint8_t in[kStateSize]);

// Reads a whole state file (gzip when compressed) into out (cap bytes,
// at least kStateFileMax) and stores its size. kShort below the stream,
// kTooLong above kStateFileMax, kUnreadable for a missing file, a read
// error or damaged compressed data.
StateError read_state_bytes(const char* path, int compressed, uint8_t* out, size_t cap,
                            size_t* size);
// Writes size bytes to path itself (created or truncated) and flushes them
// to storage; 1 on any failure, in which case the file may be incomplete.
int write_state_bytes(const char* path, int compressed, const uint8_t* in, size_t size);
// The bare stream, as files were before sections.
int write_state_stream(const char* path, int compressed, const uint8_t in[kStateSize]);

// Loads a state file into the running machine: the whole file is read and
// checked first (stream and sections), and only a complete valid one resets
// the machine and replaces its state. 0 loaded; 1 refused, with the machine
// untouched and the reason in state_last_error().
int load_state_file(const char* path, int compressed);
StateError state_last_error();
// The live machine into path, through a temporary file renamed over it when
// complete, so a failed save keeps the old file. 0 on success.
int save_state_file(const char* path, int compressed);
// The live machine's stream written to path itself (for callers that
// commit several files together). 0 on success.
int write_live_state(const char* path, int compressed);
