// Replays: a play recorded as the machine state at its start and the two
// controller words of every frame, with a frame hash every 60 frames so a
// player can prove it shows what the recording showed.
//
// File (".cvr"), all numbers little-endian:
//   offset  size  content
//        0     8  magic "CVREPLAY"
//        8     2  version, 1
//       10     2  flags: bit 0 PAL timing (else NTSC)
//       12     4  frames recorded, n (at least 1)
//       16     4  frames between two hashes, 60
//       20     4  size of the state that follows, s
//       24     4  CRC-32 of those s bytes
//       28     4  reserved, 0
//       32     s  the machine at the start: a save state (the 82 068-byte
//                 stream and its sections), taken at a frame end as a menu
//                 would save it
//   then, for each block of 60 frames (the last may be shorter):
//                 per frame the words of controller 1 and 2 (2 + 2 bytes),
//                 then the 64-bit hash of the block's last frame.
// So the file is exactly 32 + s + 4 n + 8 ceil(n / 60) bytes.
//
// The player restores the state, lets the rest of that frame end run, and
// then plays frame 0 with the first words, and so on: the words of frame
// k + 1 go into the controllers at the end of frame k.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr char kReplayMagic[8] = {'C', 'V', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr uint16_t kReplayVersion = 1;
constexpr uint16_t kReplayFlagPal = 1;
constexpr int kReplayHeaderSize = 32;
constexpr uint32_t kReplayHashEvery = 60;
// About 77 hours at 60 frames a second: a bound on what a reader allocates.
constexpr uint32_t kReplayMaxFrames = 1u << 24;

// --- recording -------------------------------------------------------------

struct ReplayWriter {
  std::FILE* file = nullptr;
  char path[4096] = {};
  char temp[4096] = {};
  uint32_t frames = 0;  // frames drawn and recorded
  bool have_words = false;
  uint16_t next_words[2] = {};  // recorded at this frame end, for the next frame
  bool running_valid = false;
  uint16_t running_words[2] = {};  // of the frame running now
  uint8_t block[kReplayHashEvery * 4] = {};
  uint32_t in_block = 0;
  bool failed = false;
};

// Starts recording into path (written to path + ".tmp", renamed when
// finished) with the live machine as the start; ntsc as the timing.
// False when the file cannot be written (nothing is left behind).
bool replay_record_start(ReplayWriter& w, const char* path, int ntsc);
bool replay_recording(const ReplayWriter& w);
// At each frame end, once the input step has set them: the words of the
// frame about to run.
void replay_record_words(ReplayWriter& w, uint16_t word0, uint16_t word1);
// At each frame end, once the picture of the frame just run is complete
// (after replay_record_words). The frame that ran before the start is not
// counted.
void replay_record_drawn(ReplayWriter& w, const uint8_t* frame_pixels);
// Finishes the file, the last block hashed with frame_pixels, the last
// picture drawn. When that picture has not been through
// replay_record_drawn (the recording is stopped during a frame end, before
// that call) it is counted first. 0 when a replay of at least one frame
// was written, else 1 and nothing is left behind.
int replay_record_finish(ReplayWriter& w, const uint8_t* frame_pixels, bool picture_counted);
// Stops without writing anything.
void replay_record_abandon(ReplayWriter& w);

// --- reading and playing -------------------------------------------------

struct Replay {
  uint8_t* data = nullptr;  // the whole file (malloc'd)
  size_t size = 0;
  bool pal = false;
  uint32_t frames = 0;
  const uint8_t* state = nullptr;
  uint32_t state_size = 0;
};

// Reads and checks a whole replay (magic, version, sizes, the state's
// checksum and that the machine can run from it). 0 on success; 1 with a
// message in error, and out left empty.
int replay_read(const char* path, Replay& out, char* error, size_t error_size);
// The same from bytes already in memory (copied).
int replay_parse(const uint8_t* bytes, size_t size, Replay& out, char* error, size_t error_size);
void replay_free(Replay& r);

// Controller words of frame k (k < frames).
void replay_words(const Replay& r, uint32_t k, uint16_t* word0, uint16_t* word1);
// True when frame k's hash is recorded (the last frame of a block), with it.
bool replay_hash(const Replay& r, uint32_t k, uint64_t* hash);

struct ReplayPlayer {
  const Replay* replay = nullptr;
  uint32_t frame = 0;  // the frame running now
  uint32_t checked = 0;
  bool mismatch = false;
  uint32_t mismatch_frame = 0;
  uint64_t mismatch_hash = 0, recorded_hash = 0;
  bool done = false;
};

// Restores the replay's state into the machine and puts frame 0's words
// into the controllers; the caller then runs the rest of the frame end
// (frame_end_rest) outside this replay's frames.
void replay_play_start(ReplayPlayer& p, const Replay& r);
// At the end of the frame running now, in the input step: the next
// frame's words.
void replay_play_input(ReplayPlayer& p);
// Once its picture is complete: checks the frame's hash when one is
// recorded and moves on; false when the last frame has been played.
bool replay_play_drawn(ReplayPlayer& p, const uint8_t* frame_pixels);
