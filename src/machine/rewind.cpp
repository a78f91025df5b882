// Rewind ring.
//
// A difference is "u32 stream size, then runs of (u32 offset, u16 length,
// bytes)", all little-endian: the stream is the reference with each run
// written over it. The live state is compared with the reference in
// place (through the serialiser's pieces), 256 bytes at a time, so a frame
// that changed a few hundred bytes costs one pass of comparisons and a
// short compression. The compressed entries lie in one arena, oldest
// first; a new entry goes to the arena's start as soon as the oldest ones
// have left room there, so the memory touched stays near what is kept.
#include "machine/rewind.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "machine/state_file.h"

namespace {

// The longest stream the serialiser makes, with room for what follows it.
constexpr uint32_t kStreamMax = kStateSize + 0x10000;
// A difference: its size word, and runs of at least one byte whose 6-byte
// heads are paid for by the gaps of kRunGap equal bytes between them.
constexpr uint32_t kDiffMax = kStreamMax * 2 + 16;
constexpr uint32_t kBlock = 256;
constexpr uint32_t kRunGap = 8;
constexpr uint32_t kRunMax = 0xFFFF;
constexpr uint32_t kRunHead = 6;
constexpr size_t kMinArena = 2u << 20;
// zlib's windows: whole-state differences, per-frame differences.
constexpr int kKeyWindowBits = 15;
constexpr int kStateWindowBits = 13;

struct Entry {
  uint32_t offset;  // in the arena
  uint32_t size;    // compressed bytes
  uint32_t frame;   // frame-end count when taken
  bool key;
};

struct Ring {
  bool running = false;
  int seconds = 0;
  int key_every = 0;  // states per key (one second)
  int max_states = 0;

  uint8_t* arena = nullptr;
  size_t arena_size = 0;
  size_t head = 0;       // where the next entry goes
  bool wrapped = false;  // entries lie at [oldest, wrap_end) and [0, head)
  size_t wrap_end = 0;
  size_t bytes_kept = 0;  // sum of entry sizes

  Entry* entries = nullptr;  // circular table
  int capacity = 0;
  int first = 0;  // table index of the oldest entry
  int count = 0;
  uint32_t first_seq = 0;  // sequence number of the oldest entry

  uint8_t* base = nullptr;  // the first state, whole
  uint32_t base_size = 0;
  uint8_t* key = nullptr;  // the newest key, whole
  uint32_t key_size = 0;
  uint8_t* restore_key = nullptr;  // a key rebuilt for restoring
  uint32_t restore_key_size = 0;
  uint32_t restore_key_seq = 0;
  bool restore_key_valid = false;
  uint8_t* restored = nullptr;  // a state rebuilt for restoring
  uint8_t* diff = nullptr;      // a difference before compression / after
  uint8_t* packed = nullptr;    // a compressed difference

  z_stream deflate_key{};  // large table: keys are whole-state differences
  z_stream deflate_state{};
  z_stream inflater{};
  bool deflate_key_ready = false, deflate_state_ready = false, inflater_ready = false;

  bool have_base = false;
  uint32_t frame = 0;  // frame-end count of the next capture
  int states_in_group = 0;
  bool stepping = false;
  int cursor = 0;  // logical index of the state shown
  uint32_t restored_frame = 0;
};
Ring ring;

void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get16(const uint8_t* p) { return uint32_t{p[0]} | (uint32_t{p[1]} << 8); }
uint32_t get32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

Entry& entry_at(int logical) { return ring.entries[(ring.first + logical) % ring.capacity]; }

// --- differences -----------------------------------------------------------

struct Pieces {
  StatePiece piece[kStatePieceMax];
  int count;
  uint32_t total;
};

// Copies stream bytes [from, from + size) out of the pieces.
void copy_from_pieces(const Pieces& ps, uint32_t from, uint32_t size, uint8_t* out) {
  uint32_t start = 0;
  for (int i = 0; i < ps.count && size > 0; ++i) {
    const StatePiece& p = ps.piece[i];
    const uint32_t end = start + p.size;
    if (from < end) {
      const uint32_t at = from - start;
      const uint32_t n = p.size - at < size ? p.size - at : size;
      std::memcpy(out, p.data + at, n);
      out += n;
      from += n;
      size -= n;
    }
    start = end;
  }
}

struct DiffWriter {
  const Pieces* ps;
  uint8_t* out;
  uint32_t length;  // bytes written to out
  bool open = false;
  uint32_t run_start = 0, run_end = 0;

  void close() {
    if (!open) return;
    open = false;
    for (uint32_t at = run_start; at < run_end; at += kRunMax) {
      const uint32_t n = run_end - at < kRunMax ? run_end - at : kRunMax;
      put32(out + length, at);
      put16(out + length + 4, n);
      copy_from_pieces(*ps, at, n, out + length + kRunHead);
      length += kRunHead + n;
    }
  }
  void mark(uint32_t at) {
    if (open && at - run_end < kRunGap) {
      run_end = at + 1;
      return;
    }
    close();
    open = true;
    run_start = at;
    run_end = at + 1;
  }
};

// Changed bytes of one block that is known to differ (or to reach past the
// reference), a word at a time.
void diff_block(DiffWriter& w, const uint8_t* live, const uint8_t* ref, uint32_t at, uint32_t n,
                uint32_t ref_size) {
  uint32_t i = 0;
  if (at + n <= ref_size) {
    for (; i + 8 <= n; i += 8) {
      uint64_t a, b;
      std::memcpy(&a, live + i, 8);
      std::memcpy(&b, ref + i, 8);
      if (a == b) continue;
      for (uint32_t j = i; j < i + 8; ++j)
        if (live[j] != ref[j]) w.mark(at + j);
    }
  }
  for (; i < n; ++i)
    if (at + i >= ref_size || live[i] != ref[i]) w.mark(at + i);
}

// The difference of the live stream against ref, into out; its length.
uint32_t encode_diff(const Pieces& ps, const uint8_t* ref, uint32_t ref_size, uint8_t* out) {
  DiffWriter w{&ps, out, 4};
  put32(out, ps.total);
  uint32_t start = 0;
  for (int i = 0; i < ps.count; ++i) {
    const StatePiece& p = ps.piece[i];
    for (uint32_t off = 0; off < p.size; off += kBlock) {
      const uint32_t n = p.size - off < kBlock ? p.size - off : kBlock;
      const uint32_t at = start + off;
      if (at + n <= ref_size && std::memcmp(p.data + off, ref + at, n) == 0) continue;
      diff_block(w, p.data + off, ref + at, at, n, ref_size);
    }
    start += p.size;
  }
  w.close();
  return w.length;
}

// ref with the difference written over it, into out; false when the
// difference does not fit the stream it names.
bool apply_diff(const uint8_t* d, uint32_t length, const uint8_t* ref, uint32_t ref_size,
                uint8_t* out, uint32_t* out_size) {
  if (length < 4) return false;
  const uint32_t total = get32(d);
  if (total > kStreamMax) return false;
  std::memcpy(out, ref, total < ref_size ? total : ref_size);
  uint32_t at = 4;
  while (at < length) {
    if (length - at < kRunHead) return false;
    const uint32_t offset = get32(d + at), n = get16(d + at + 4);
    at += kRunHead;
    if (n > length - at || offset > total || n > total - offset) return false;
    std::memcpy(out + offset, d + at, n);
    at += n;
  }
  *out_size = total;
  return true;
}

// --- the arena ---------------------------------------------------------------

// Drops the oldest second: its key and the states after it.
void drop_oldest_group() {
  do {
    ring.bytes_kept -= entry_at(0).size;
    ring.first = (ring.first + 1) % ring.capacity;
    --ring.count;
    ++ring.first_seq;
  } while (ring.count > 0 && !entry_at(0).key);
  if (ring.count == 0) {
    ring.head = 0;
    ring.wrapped = false;
  } else if (ring.wrapped && entry_at(0).offset < ring.head) {
    ring.wrapped = false;  // the run at the arena's end is gone
  }
}

// Room for n bytes; the oldest seconds make way when needed.
size_t place(size_t n) {
  for (;;) {
    if (ring.count == 0) {
      ring.head = 0;
      ring.wrapped = false;
      return 0;
    }
    const size_t tail = entry_at(0).offset;
    if (!ring.wrapped) {
      if (tail >= n) {
        ring.wrapped = true;
        ring.wrap_end = ring.head;
        return 0;
      }
      if (ring.head + n <= ring.arena_size) return ring.head;
    } else if (ring.head + n <= tail) {
      return ring.head;
    }
    drop_oldest_group();
  }
}

bool compress_into_ring(z_stream& z, uint32_t length, uint32_t frame, bool key) {
  deflateReset(&z);
  z.next_in = ring.diff;
  z.avail_in = length;
  z.next_out = ring.packed;
  z.avail_out = kDiffMax;
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) return false;
  const size_t n = kDiffMax - z.avail_out;
  while (ring.count >= ring.max_states) drop_oldest_group();
  const size_t at = place(n);
  std::memcpy(ring.arena + at, ring.packed, n);
  ring.head = at + n;
  ring.bytes_kept += n;
  entry_at(ring.count) = Entry{static_cast<uint32_t>(at), static_cast<uint32_t>(n), frame, key};
  ++ring.count;
  return true;
}

bool inflate_entry(const Entry& e, uint32_t* length) {
  z_stream& z = ring.inflater;
  inflateReset(&z);
  z.next_in = ring.arena + e.offset;
  z.avail_in = e.size;
  z.next_out = ring.diff;
  z.avail_out = kDiffMax;
  if (inflate(&z, Z_FINISH) != Z_STREAM_END) return false;
  *length = kDiffMax - z.avail_out;
  return true;
}

// The stream of the state at logical index i, rebuilt; nullptr on failure.
const uint8_t* rebuild(int i, uint32_t* size) {
  int k = i;
  while (k > 0 && !entry_at(k).key) --k;
  const uint32_t key_seq = ring.first_seq + static_cast<uint32_t>(k);
  uint32_t length = 0;
  if (!ring.restore_key_valid || ring.restore_key_seq != key_seq) {
    ring.restore_key_valid = false;
    if (!inflate_entry(entry_at(k), &length)) return nullptr;
    if (!apply_diff(ring.diff, length, ring.base, ring.base_size, ring.restore_key,
                    &ring.restore_key_size))
      return nullptr;
    ring.restore_key_valid = true;
    ring.restore_key_seq = key_seq;
  }
  if (i == k) {
    *size = ring.restore_key_size;
    return ring.restore_key;
  }
  if (!inflate_entry(entry_at(i), &length)) return nullptr;
  if (!apply_diff(ring.diff, length, ring.restore_key, ring.restore_key_size, ring.restored, size))
    return nullptr;
  return ring.restored;
}

void free_all() {
  if (ring.deflate_key_ready) deflateEnd(&ring.deflate_key);
  if (ring.deflate_state_ready) deflateEnd(&ring.deflate_state);
  if (ring.inflater_ready) inflateEnd(&ring.inflater);
  std::free(ring.arena);
  std::free(ring.entries);
  std::free(ring.base);
  std::free(ring.key);
  std::free(ring.restore_key);
  std::free(ring.restored);
  std::free(ring.diff);
  std::free(ring.packed);
  ring = Ring{};
}

Pieces live_pieces() {
  Pieces ps{};
  ps.count = state_pieces(ps.piece);
  for (int i = 0; i < ps.count; ++i) ps.total += ps.piece[i].size;
  return ps;
}

}  // namespace

bool rewind_start(int seconds, int frames_per_second) {
  rewind_stop();
  if (seconds < kRewindMinSeconds) seconds = kRewindMinSeconds;
  if (seconds > kRewindMaxSeconds) seconds = kRewindMaxSeconds;
  if (frames_per_second < 1) frames_per_second = 60;
  ring.seconds = seconds;
  ring.key_every = frames_per_second / kRewindInterval;
  ring.max_states = seconds * frames_per_second / kRewindInterval + ring.key_every;
  ring.capacity = ring.max_states + 1;
  ring.arena_size = kRewindBytesPerMinute * static_cast<size_t>(seconds) / 60;
  if (ring.arena_size < kMinArena) ring.arena_size = kMinArena;
  // The pages of the arena are touched only as entries reach them.
  ring.arena = static_cast<uint8_t*>(std::malloc(ring.arena_size));
  ring.entries = static_cast<Entry*>(std::calloc(ring.capacity, sizeof(Entry)));
  ring.base = static_cast<uint8_t*>(std::malloc(kStreamMax));
  ring.key = static_cast<uint8_t*>(std::malloc(kStreamMax));
  ring.restore_key = static_cast<uint8_t*>(std::malloc(kStreamMax));
  ring.restored = static_cast<uint8_t*>(std::malloc(kStreamMax));
  ring.diff = static_cast<uint8_t*>(std::malloc(kDiffMax));
  ring.packed = static_cast<uint8_t*>(std::malloc(kDiffMax));
  bool ok = ring.arena && ring.entries && ring.base && ring.key && ring.restore_key &&
            ring.restored && ring.diff && ring.packed;
  // Raw streams; the fastest level. States are small differences, so their
  // compressor gets a small table (cheap to reset every frame).
  ok =
      ok && (ring.deflate_key_ready = deflateInit2(&ring.deflate_key, Z_BEST_SPEED, Z_DEFLATED,
                                                   -kKeyWindowBits, 8, Z_DEFAULT_STRATEGY) == Z_OK);
  ok = ok &&
       (ring.deflate_state_ready = deflateInit2(&ring.deflate_state, Z_BEST_SPEED, Z_DEFLATED,
                                                -kStateWindowBits, 2, Z_DEFAULT_STRATEGY) == Z_OK);
  ok = ok && (ring.inflater_ready = inflateInit2(&ring.inflater, -kKeyWindowBits) == Z_OK);
  if (ok) {
    // zlib allocates the inflater's window at its first use: do it now.
    ring.diff[0] = 0;
    deflateReset(&ring.deflate_state);
    ring.deflate_state.next_in = ring.diff;
    ring.deflate_state.avail_in = 1;
    ring.deflate_state.next_out = ring.packed;
    ring.deflate_state.avail_out = kDiffMax;
    deflate(&ring.deflate_state, Z_FINISH);
    inflateReset(&ring.inflater);
    ring.inflater.next_in = ring.packed;
    ring.inflater.avail_in = kDiffMax - ring.deflate_state.avail_out;
    ring.inflater.next_out = ring.restored;
    ring.inflater.avail_out = 16;
    inflate(&ring.inflater, Z_NO_FLUSH);
  }
  if (!ok) {
    free_all();
    return false;
  }
  ring.running = true;
  rewind_clear();
  return true;
}

void rewind_stop() { free_all(); }

bool rewind_running() { return ring.running; }

void rewind_clear() {
  ring.count = 0;
  ring.first = 0;
  ring.first_seq = 0;
  ring.head = 0;
  ring.wrapped = false;
  ring.bytes_kept = 0;
  ring.have_base = false;
  ring.frame = 0;
  ring.states_in_group = 0;
  ring.stepping = false;
  ring.restore_key_valid = false;
}

void rewind_capture() {
  if (!ring.running || ring.stepping) return;
  const uint32_t frame = ring.frame++;
  if (frame % kRewindInterval != 0) return;
  const Pieces ps = live_pieces();
  if (ps.total > kStreamMax) return;
  if (!ring.have_base) {
    copy_from_pieces(ps, 0, ps.total, ring.base);
    ring.base_size = ps.total;
    ring.have_base = true;
    ring.states_in_group = 0;
  }
  const bool key = ring.states_in_group == 0 || ring.count == 0 || ps.total != ring.key_size;
  uint32_t length;
  if (key) {
    length = encode_diff(ps, ring.base, ring.base_size, ring.diff);
    if (!compress_into_ring(ring.deflate_key, length, frame, true)) return;
    copy_from_pieces(ps, 0, ps.total, ring.key);
    ring.key_size = ps.total;
  } else {
    length = encode_diff(ps, ring.key, ring.key_size, ring.diff);
    if (!compress_into_ring(ring.deflate_state, length, frame, false)) return;
  }
  ring.states_in_group = (ring.states_in_group + 1) % ring.key_every;
}

bool rewind_step_back() {
  if (!ring.running) return false;
  if (!ring.stepping) {
    ring.stepping = true;
    ring.cursor = ring.count;
  }
  if (ring.cursor <= 0) return false;
  const int target = ring.cursor - 1;
  uint32_t size = 0;
  const uint8_t* stream = rebuild(target, &size);
  if (stream == nullptr || size != static_cast<uint32_t>(kStateSize) || !state_is_valid(stream))
    return false;
  state_restore(stream);
  ring.cursor = target;
  ring.restored_frame = entry_at(target).frame;
  return true;
}

void rewind_continue() {
  if (!ring.stepping) return;
  ring.stepping = false;
  if (ring.cursor >= ring.count) return;  // nothing was restored
  ring.count = ring.cursor + 1;
  ring.bytes_kept = 0;
  for (int i = 0; i < ring.count; ++i) ring.bytes_kept += entry_at(i).size;
  const Entry& newest = entry_at(ring.count - 1);
  ring.head = newest.offset + newest.size;
  if (ring.wrapped && newest.offset >= entry_at(0).offset) ring.wrapped = false;
  ring.frame = ring.restored_frame + 1;
  ring.states_in_group = 0;        // the next state is a key
  ring.restore_key_valid = false;  // new entries take the dropped ones' numbers
}

bool rewind_stepping() { return ring.stepping; }

uint32_t rewind_frame() { return ring.stepping ? ring.restored_frame : ring.frame; }

int rewind_states_kept() { return ring.count; }

uint32_t rewind_frames_kept() {
  if (ring.count == 0) return 0;
  return entry_at(ring.count - 1).frame - entry_at(0).frame + kRewindInterval;
}

size_t rewind_bytes_used() {
  if (!ring.running) return 0;
  // The compressed states, the whole streams and work buffers, the entry
  // table and zlib's own tables (two compressors, one decompressor).
  // (zlib's sizes: a compressor 2^(window + 2) + 2^(table + 9), a
  // decompressor its window and about 7 KB.)
  constexpr size_t kZlib = (size_t{1} << (kKeyWindowBits + 2)) + (size_t{1} << (8 + 9)) +
                           (size_t{1} << (kStateWindowBits + 2)) + (size_t{1} << (2 + 9)) +
                           (size_t{1} << kKeyWindowBits) + 7200;
  return ring.bytes_kept + 4 * size_t{kStreamMax} + 2 * size_t{kDiffMax} +
         sizeof(Entry) * static_cast<size_t>(ring.capacity) + kZlib;
}

size_t rewind_bytes_budget() { return ring.arena_size; }
