// Rewind ring: the last seconds of play kept as machine states, so that
// the player can step back through them and go on from any of them.
//
// A state is taken at every second frame end. Every four seconds the
// state is a key; the states between two keys are differences against the one
// before them, each key a difference against the key before it, and the
// oldest key is kept whole. Each difference is a list of changed byte
// runs; the differences from one key to the next are kept together, and
// compressed with zlib when they are large enough to matter (a game that
// changes kilobytes a frame). The oldest four seconds (a key and its
// states) are dropped when the ring is longer than asked or its memory is
// full.
//
// Everything is allocated by rewind_start; taking and restoring a state
// allocates nothing. Main thread only, at frame ends.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kRewindMinSeconds = 10;
constexpr int kRewindMaxSeconds = 120;
constexpr int kRewindDefaultSeconds = 60;
// Frames between two states taken.
constexpr int kRewindInterval = 2;
// Bytes of states the ring may hold for each minute it keeps.
constexpr size_t kRewindBytesPerMinute = 16u << 20;

// Allocates a ring keeping `seconds` (clamped to 10-120) of play at
// `frames_per_second` (50 or 60), empty. False when out of memory (nothing
// is left allocated). A running ring is stopped first.
bool rewind_start(int seconds, int frames_per_second);
// Frees the ring (nothing kept; rewind_capture does nothing).
void rewind_stop();
bool rewind_running();
// Forgets every state kept; the next state taken starts the ring anew.
// A machine reset other than the ring's own restores (a state or a
// cartridge loaded, a reset) does the same at the next rewind_capture.
void rewind_clear();

// At each frame end while playing: counts the frame and takes a state at
// every second one.
void rewind_capture();
// Restores the newest state older than the one shown last (the newest kept,
// at the first step); false, with the machine untouched, when there is none
// (the oldest kept is shown).
bool rewind_step_back();
// Leaves rewinding: the states newer than the one restored are dropped and
// taking states goes on from there.
void rewind_continue();
bool rewind_stepping();

// Frame-end count of the state restored last (frames since the ring
// started), or of the live machine when not stepping.
uint32_t rewind_frame();
// States kept, and the frames of play they span.
int rewind_states_kept();
uint32_t rewind_frames_kept();
// Bytes the ring holds: its sealed seconds and its fixed buffers.
size_t rewind_bytes_used();
// Bytes of sealed seconds it may hold at most.
size_t rewind_bytes_budget();
