// Replay files: writer, reader and player.
//
// The writer streams the file while the game runs (a block of words is
// written each time its 60 frames are done) and patches the frame count
// into the header when it finishes, then flushes, syncs and renames the
// temporary file over the name asked for. The reader takes nothing on
// trust: every size is checked against the file's length before anything
// is indexed, and the state must pass the loader's own check.
#include "machine/replay.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "machine/memory.h"
#include "machine/render.h"
#include "machine/replace_file.h"
#include "machine/state_file.h"

namespace {

constexpr int kOffVersion = 8;
constexpr int kOffFlags = 10;
constexpr int kOffFrames = 12;
constexpr int kOffHashEvery = 16;
constexpr int kOffStateSize = 20;
constexpr int kOffStateCrc = 24;
constexpr int kOffReserved = 28;
static_assert(kOffReserved + 4 == kReplayHeaderSize, "replay header is 32 bytes");
constexpr uint32_t kWordsSize = 4;
constexpr uint32_t kHashSize = 8;
// A full block is 60 * 4 + 8 = 248 bytes. Only the last block of a file may be shorter.
constexpr uint32_t kBlockSize = kReplayHashEvery * kWordsSize + kHashSize;

// The live state for a recording's start (no allocation while playing).
uint8_t start_state[kStateFileMax];

// Stored byte by byte, low byte first, so the file is the same whatever the host's byte order.
void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint64_t get64(const uint8_t* p) {
  uint64_t v = 0;
  // Starts at the highest byte, p[7], since each later byte is shifted in below the ones before
  // it.
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Rounds up, so a part block counts as one: 60 frames give 1 block, 61 give 2.
uint32_t blocks_of(uint32_t frames) { return (frames + kReplayHashEvery - 1) / kReplayHashEvery; }

// Returns 1 in every case, so a caller can return its result directly as the failure code. The
// message is cut to fit, and dropped when error is null or size is 0.
int refuse(char* error, size_t size, const char* fmt, ...) {
  if (error && size > 0) {
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(error, size, fmt, args);
    va_end(args);
  }
  return 1;
}

bool write_bytes(ReplayWriter& w, const uint8_t* p, size_t n) {
  // failed stays set: after the first short write nothing more is written here, and
  // replay_record_finish gives up the file.
  if (!w.failed && std::fwrite(p, 1, n, w.file) != n) w.failed = true;
  return !w.failed;
}

// frame_pixels must be the picture of the block's last frame, as that is the one replay_hash pairs
// with this hash.
void write_block(ReplayWriter& w, const uint8_t* frame_pixels) {
  uint8_t hash[kHashSize];
  put64(hash, frame_hash(frame_pixels));
  write_bytes(w, w.block, w.in_block * kWordsSize);
  write_bytes(w, hash, kHashSize);
  w.in_block = 0;
}

// Offset of frame k's block.
size_t block_offset(const Replay& r, uint32_t k) {
  // Every block before frame k's is full, so this holds for a short last block too: frame 130 lies
  // in block 2, at 32 + state_size + 2 * 248.
  return kReplayHeaderSize + size_t{r.state_size} + size_t{k / kReplayHashEvery} * kBlockSize;
}

}  // namespace

// --- recording -------------------------------------------------------------

bool replay_record_start(ReplayWriter& w, const char* path, int ntsc) {
  // A recording still running is closed and its temporary file removed before the reset below
  // drops the file pointer.
  replay_record_abandon(w);
  w = ReplayWriter{};
  if (path == nullptr || std::strlen(path) >= sizeof w.path) return false;
  std::strcpy(w.path, path);
  // The suffix needs four more characters, so a path of 4092 to 4095 passes the test above and is
  // refused here.
  if (!temp_path_of(path, w.temp, sizeof w.temp)) return false;
  w.file = std::fopen(w.temp, "wb");
  if (w.file == nullptr) return false;
  const size_t state_size = state_capture_all(start_state, sizeof start_state);
  if (state_size == 0) {
    replay_record_abandon(w);
    return false;
  }
  // Zeroed, so the reserved bytes are written as 0 without a line of their own.
  uint8_t header[kReplayHeaderSize] = {};
  std::memcpy(header, kReplayMagic, sizeof kReplayMagic);
  put16(header + kOffVersion, kReplayVersion);
  put16(header + kOffFlags, ntsc ? 0 : kReplayFlagPal);
  put32(header + kOffFrames, 0);  // patched when finished
  put32(header + kOffHashEvery, kReplayHashEvery);
  put32(header + kOffStateSize, static_cast<uint32_t>(state_size));
  put32(header + kOffStateCrc, static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), start_state,
                                                           static_cast<uInt>(state_size))));
  if (!write_bytes(w, header, sizeof header) || !write_bytes(w, start_state, state_size)) {
    replay_record_abandon(w);
    return false;
  }
  return true;
}

// The file pointer is what marks a running recording: it is null before a start and again after a
// finish or an abandon.
bool replay_recording(const ReplayWriter& w) { return w.file != nullptr; }

// Only keeps the words. They reach the block two steps later: replay_record_drawn first makes them
// the running words, and its next call writes them once that frame has its picture.
void replay_record_words(ReplayWriter& w, uint16_t word0, uint16_t word1) {
  if (w.file == nullptr) return;
  w.next_words[0] = word0;
  w.next_words[1] = word1;
  w.have_words = true;
}

// The first call after a start finds no running words, so it counts nothing and only moves the
// first words A into place. The second call stores A as frame 0, with the picture that A led to.
void replay_record_drawn(ReplayWriter& w, const uint8_t* frame_pixels) {
  if (w.file == nullptr) return;
  // The frame drawn ran with the words recorded at the frame end before.
  if (w.running_valid && w.frames < kReplayMaxFrames) {
    put16(w.block + w.in_block * kWordsSize, w.running_words[0]);
    put16(w.block + w.in_block * kWordsSize + 2, w.running_words[1]);
    ++w.in_block;
    ++w.frames;
    // Must come after the counting above: the 60th frame's words belong to the block that its
    // picture closes.
    if (w.in_block == kReplayHashEvery) write_block(w, frame_pixels);
  }
  w.running_words[0] = w.next_words[0];
  w.running_words[1] = w.next_words[1];
  // A frame is counted only when words were recorded for it. Clearing have_words keeps one pair
  // from being used for two frames.
  w.running_valid = w.have_words;
  w.have_words = false;
}

int replay_record_finish(ReplayWriter& w, const uint8_t* frame_pixels, bool picture_counted) {
  if (w.file == nullptr) return 1;
  if (!picture_counted) replay_record_drawn(w, frame_pixels);
  // No whole frame has run since the start, and replay_parse refuses a count of 0, so no file is
  // made.
  if (w.frames == 0) {
    replay_record_abandon(w);
    return 1;
  }
  // Writes the short last block: after 61 frames it is 4 bytes of words and the 8-byte hash. After
  // exactly 60 nothing is left to write.
  if (w.in_block > 0) write_block(w, frame_pixels);
  uint8_t count[4];
  put32(count, w.frames);
  // Each step runs only if those before it worked. The second fflush hands the patched count to
  // the system, without which fsync would not cover it, and all this precedes the rename.
  bool ok = !w.failed && std::fflush(w.file) == 0 &&
            std::fseek(w.file, kOffFrames, SEEK_SET) == 0 &&
            std::fwrite(count, 1, 4, w.file) == 4 && std::fflush(w.file) == 0 &&
            ::fsync(::fileno(w.file)) == 0;
  // fclose stands first so that the file is closed even when an earlier step failed.
  ok = std::fclose(w.file) == 0 && ok;
  w.file = nullptr;
  if (!ok) {
    std::remove(w.temp);
    return 1;
  }
  return commit_replacement(w.temp, w.path) ? 0 : 1;
}

// Does nothing when no file is open, which lets replay_record_start call it on a fresh writer.
void replay_record_abandon(ReplayWriter& w) {
  if (w.file == nullptr) return;
  std::fclose(w.file);
  w.file = nullptr;
  std::remove(w.temp);
}

// --- reading ---------------------------------------------------------------

int replay_parse(const uint8_t* bytes, size_t size, Replay& out, char* error, size_t error_size) {
  // Drops whatever out pointed to without freeing it, so a replay already loaded there must go
  // through replay_free first.
  out = Replay{};
  // Comes before any field is read, as every header offset below relies on these 32 bytes.
  if (size < static_cast<size_t>(kReplayHeaderSize))
    return refuse(error, error_size, "truncated: %zu bytes, shorter than the 32-byte header", size);
  if (std::memcmp(bytes, kReplayMagic, sizeof kReplayMagic) != 0)
    return refuse(error, error_size, "not a replay (wrong magic number)");
  const uint16_t version = get16(bytes + kOffVersion);
  if (version != kReplayVersion)
    return refuse(error, error_size, "replay version %u, this program reads version %u",
                  unsigned{version}, unsigned{kReplayVersion});
  const uint16_t flags = get16(bytes + kOffFlags);
  const uint32_t frames = get32(bytes + kOffFrames);
  const uint32_t every = get32(bytes + kOffHashEvery);
  const uint32_t state_size = get32(bytes + kOffStateSize);
  // Any bit but bit 0 is refused: flags of 0x0003 leave 0x0002 and fail.
  if ((flags & ~kReplayFlagPal) != 0)
    return refuse(error, error_size, "unknown flags 0x%04x", unsigned{flags});
  if (frames < 1 || frames > kReplayMaxFrames)
    return refuse(error, error_size, "frame count %u outside 1-%u", frames, kReplayMaxFrames);
  // block_offset and replay_hash work with the constant 60, so no other spacing could be indexed.
  if (every != kReplayHashEvery)
    return refuse(error, error_size, "a hash every %u frames (60 expected)", every);
  if (state_size < static_cast<uint32_t>(kStateSize) || state_size > kStateFileMax)
    return refuse(error, error_size, "state of %u bytes (%d to %zu expected)", state_size,
                  kStateSize, kStateFileMax);
  // With 130 frames this is 32 + state_size + 520 + 3 * 8. The length must match exactly, because
  // replay_words and replay_hash later index the data by frame number alone.
  const size_t expected = kReplayHeaderSize + size_t{state_size} + size_t{frames} * kWordsSize +
                          size_t{blocks_of(frames)} * kHashSize;
  if (size < expected)
    return refuse(error, error_size, "truncated: %zu of %zu bytes", size, expected);
  if (size > expected)
    return refuse(error, error_size, "%zu bytes after the last frame", size - expected);
  const uint8_t* state = bytes + kReplayHeaderSize;
  if (static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), state, static_cast<uInt>(state_size))) !=
      get32(bytes + kOffStateCrc))
    return refuse(error, error_size, "the start state is damaged (checksum)");
  // replay_play_start applies the state without checking it again, so it relies on this.
  const StateError refused = state_check(state, state_size);
  if (refused != StateError::kNone)
    return refuse(error, error_size, "the start state is refused (%s)", state_error_text(refused));
  // Allocated only after the last check, so a refusal has nothing to free and leaves out empty.
  uint8_t* copy = static_cast<uint8_t*>(std::malloc(size));
  if (copy == nullptr) return refuse(error, error_size, "out of memory");
  std::memcpy(copy, bytes, size);
  out.data = copy;
  out.size = size;
  out.pal = (flags & kReplayFlagPal) != 0;
  out.frames = frames;
  // Points into data rather than at a buffer of its own, so it is valid only until replay_free.
  out.state = copy + kReplayHeaderSize;
  out.state_size = state_size;
  return 0;
}

int replay_read(const char* path, Replay& out, char* error, size_t error_size) {
  out = Replay{};
  if (path == nullptr) return refuse(error, error_size, "no file");
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return refuse(error, error_size, "cannot open the file");
  struct stat st;
  // Asks about the open descriptor, so the size and type are those of the file being read, not of
  // one that has since taken its name.
  if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return refuse(error, error_size, "not a file");
  }
  // The longest file replay_parse could accept. Checking it here bounds the allocation below.
  const size_t most = kReplayHeaderSize + kStateFileMax + size_t{kReplayMaxFrames} * kWordsSize +
                      size_t{blocks_of(kReplayMaxFrames)} * kHashSize;
  if (static_cast<unsigned long long>(st.st_size) > most) {
    std::fclose(f);
    return refuse(error, error_size, "longer than any replay");
  }
  const size_t size = static_cast<size_t>(st.st_size);
  // malloc(0) may return null, which would be reported as out of memory. An empty file instead
  // goes on to be refused as truncated.
  uint8_t* bytes = static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1));
  if (bytes == nullptr) {
    std::fclose(f);
    return refuse(error, error_size, "out of memory");
  }
  const size_t got = std::fread(bytes, 1, size, f);
  const bool read_error = std::ferror(f) != 0;
  std::fclose(f);
  // Parses the bytes actually read, so a file that shrank after fstat fails the length check.
  int result = read_error ? refuse(error, error_size, "read error")
                          : replay_parse(bytes, got, out, error, error_size);
  std::free(bytes);
  return result;
}

void replay_free(Replay& r) {
  std::free(r.data);
  r = Replay{};
}

void replay_words(const Replay& r, uint32_t k, uint16_t* word0, uint16_t* word1) {
  // Past the end both words read as 0xFFFF. replay_play_input gets here on the last frame, when it
  // asks for the one after it.
  if (k >= r.frames) {
    *word0 = *word1 = 0xFFFF;
    return;
  }
  const uint8_t* p = r.data + block_offset(r, k) + (k % kReplayHashEvery) * kWordsSize;
  *word0 = get16(p);
  *word1 = get16(p + 2);
}

bool replay_hash(const Replay& r, uint32_t k, uint64_t* hash) {
  if (k >= r.frames) return false;
  // With 130 frames, the hashes belong to frames 59, 119 and 129.
  const bool block_end = (k + 1) % kReplayHashEvery == 0 || k + 1 == r.frames;
  if (!block_end) return false;
  // Counts the block's frames up to k, whose words the hash follows: frame 129 is the 10th of its
  // block, so its hash lies 40 bytes in.
  const uint32_t in_block = k % kReplayHashEvery + 1;
  *hash = get64(r.data + block_offset(r, k) + in_block * kWordsSize);
  return true;
}

// --- playing -----------------------------------------------------------------

void replay_play_start(ReplayPlayer& p, const Replay& r) {
  p = ReplayPlayer{};
  // Only the address is kept, so r must stay in place and unfreed while the player is used.
  p.replay = &r;
  state_apply(r.state, r.state_size);
  // Set after state_apply, so that restoring the state cannot replace frame 0's words.
  replay_words(r, 0, &controllers.word[0], &controllers.word[1]);
}

// Has to run before replay_play_drawn in the same frame end: that call advances p.frame, and frame
// + 1 would then skip a frame's words.
void replay_play_input(ReplayPlayer& p) {
  if (p.replay == nullptr || p.done) return;
  replay_words(*p.replay, p.frame + 1, &controllers.word[0], &controllers.word[1]);
}

bool replay_play_drawn(ReplayPlayer& p, const uint8_t* frame_pixels) {
  if (p.replay == nullptr || p.done) return false;
  uint64_t recorded;
  if (replay_hash(*p.replay, p.frame, &recorded)) {
    const uint64_t seen = frame_hash(frame_pixels);
    ++p.checked;
    // Only the first mismatch is kept. Playing goes on after it, and checked still counts the
    // later hashes.
    if (seen != recorded && !p.mismatch) {
      p.mismatch = true;
      p.mismatch_frame = p.frame;
      p.mismatch_hash = seen;
      p.recorded_hash = recorded;
    }
  }
  ++p.frame;
  // Once set, replay_play_input leaves the controllers alone and further calls here return false.
  if (p.frame >= p.replay->frames) p.done = true;
  return !p.done;
}
