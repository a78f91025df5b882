// Rewind ring.
//
// A difference is "u32 stream size, then runs of (u32 offset, u16 length,
// bytes)", all little-endian: the stream is the reference with each run
// written over it. The live state is compared with the reference in
// place (through the serialiser's pieces), 4 KB, then 1 KB, then 256
// bytes at a time (a piece of 256 bytes or less, which changes at nearly
// every frame, is looked at straight away), so a frame that changed a few
// hundred bytes costs one pass of comparisons (and the VRAM's 2 KB regions
// in which the video chip counted no change since the reference was taken
// are not compared at all); each run found is written over the reference at
// once, which so becomes the state taken. The pieces that cannot change (the cartridge, the BIOS
// while it is mapped) are left out, but for the first key after that set changes. The states'
// sections carry no checksums (they never leave memory); a state restored gets them first.
//
// A "second" below is the span from one key to the next (kKeySeconds).
// Each state is a difference against the state before it, each key one
// against the key before it, and the base is the oldest kept key: so the
// differences stay as small as a frame's changes, and dropping the oldest
// second moves the base on to the next key. The differences of the second
// being played are kept as they are; when the next key starts, that
// second moves to the arena, compressed in one go only when seconds of its
// size would fill more than half the arena (seal_open_group says why).
// The RAM's mirrors are left out of the differences while they repeat it
// (the serialiser says so) and copied back when a state is rebuilt.
//
// The sealed seconds lie in one arena, oldest first; a new one goes to
// the arena's start as soon as the oldest ones have left room there, so
// the memory touched stays near what is kept.
#include "machine/rewind.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "machine/memory.h"
#include "machine/state_file.h"
#include "machine/vdp.h"

namespace {

// The longest state the serialiser makes: the stream and its sections.
constexpr uint32_t kStreamMax = kStateFileMax;
// A difference: its size word, and runs whose 6-byte heads are paid for
// by the gaps of at least kRunGap equal bytes between them (a run of one
// byte and a gap of eight take 7 bytes for 9), so never more than the
// stream, with a head per 64 KB run.
constexpr uint32_t kDiffMax = kStreamMax + kStreamMax / 1024 + 64;
constexpr uint32_t kChunk = 4096;
constexpr uint32_t kSub = 1024;
constexpr uint32_t kBlock = 256;
constexpr uint32_t kRunGap = 8;
constexpr uint32_t kRunMax = 0xFFFF;
constexpr uint32_t kRunHead = 6;
constexpr size_t kMinArena = 2u << 20;
constexpr int kWindowBits = 15;
// The compressor's hash table (2^(level + 7) entries), cleared for each second.
constexpr int kMemLevel = 6;
// Seconds from one key to the next.
constexpr int kKeySeconds = 4;

// The differences of one second, before compression; a second with more
// is closed early (its next state becomes a key).
constexpr uint32_t kGroupMax = 512u << 10;
constexpr uint32_t kPackedMax = kGroupMax + kGroupMax / 64 + 1024;
static_assert(kDiffMax * 2 < kGroupMax, "a key and a state fit a second");

struct Entry {
  uint32_t group;   // sequence number of its second
  uint32_t offset;  // of its difference in the second's bytes
  uint32_t length;
  uint32_t frame;  // frame-end count when taken
};

// Where a stream's repeated pieces lie (the serialiser's pieces with a
// period): they are left out of every difference and copied back from
// their source when a stream is rebuilt.
constexpr int kMaxRepeats = 2;
struct Repeat {
  uint32_t at, size, period, source;
};
// And the fixed pieces: left out of the differences while the set of them
// stays the same (the base holds them); the first key after a change
// compares them too.
constexpr int kMaxFixed = 4;
struct Layout {
  Repeat repeat[kMaxRepeats];
  int count;
  uint32_t fixed_at[kMaxFixed], fixed_size[kMaxFixed];
  int fixed_count;
};
bool same_layout(const Layout& a, const Layout& b) {
  if (a.count != b.count || a.fixed_count != b.fixed_count) return false;
  for (int i = 0; i < a.fixed_count; ++i)
    if (a.fixed_at[i] != b.fixed_at[i] || a.fixed_size[i] != b.fixed_size[i]) return false;
  for (int i = 0; i < a.count; ++i)
    if (a.repeat[i].at != b.repeat[i].at || a.repeat[i].size != b.repeat[i].size ||
        a.repeat[i].period != b.repeat[i].period || a.repeat[i].source != b.repeat[i].source)
      return false;
  return true;
}
void fix_repeats(uint8_t* stream, uint32_t size, const Layout& layout) {
  for (int i = 0; i < layout.count; ++i) {
    const Repeat& r = layout.repeat[i];
    if (r.at + r.size > size || r.source + r.period > size) continue;
    for (uint32_t o = 0; o < r.size; o += r.period)
      std::memcpy(stream + r.at + o, stream + r.source,
                  r.size - o < r.period ? r.size - o : r.period);
  }
}

// A second: its key's difference first, flushed on its own in the
// compressed stream so that it can be read without the rest.
struct Group {
  uint32_t offset;   // in the arena (sealed seconds)
  uint32_t size;     // bytes in the arena
  uint32_t raw;      // bytes before compression
  uint32_t key_raw;  // of which the key's difference
  bool packed;       // compressed (else stored as they are)
  Layout layout;     // of all its states
};

// The VRAM's 2 KB regions, by the video chip's counts of the data-port
// writes that changed a byte in them (the eight plane slices of a region
// count each of its bytes once). A region whose count is as it was when a
// reference took the VRAM has not changed since: it is not compared. Loads
// write the VRAM without counting: a load from outside starts the ring
// anew (rewind_clear), and the ring's own restores drop the sums taken.
constexpr int kVramRegions = kVramSize / 2048;
struct VramSums {
  uint32_t region[kVramRegions];
  bool valid;
};

VramSums vram_sums_now() {
  VramSums v{};
  for (int g = 0; g < kVramRegions; ++g) {
    const uint32_t* c = vdp_changes.vram + vram_plane_slice(g * 2048u, 0);
    v.region[g] = c[0] + c[1] + c[2] + c[3] + c[4] + c[5] + c[6] + c[7];
  }
  v.valid = true;
  return v;
}

// Bit g: region g is as the reference with those sums holds it.
uint32_t vram_unchanged(const VramSums& now, const VramSums& ref) {
  if (!ref.valid) return 0;
  uint32_t mask = 0;
  for (int g = 0; g < kVramRegions; ++g)
    if (now.region[g] == ref.region[g]) mask |= 1u << g;
  return mask;
}

struct Ring {
  bool running = false;
  int seconds = 0;
  int key_every = 0;  // states per key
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

  Group* groups = nullptr;  // circular table; the newest is open
  int group_capacity = 0;
  int group_first = 0;
  int group_count = 0;
  uint32_t group_first_seq = 0;
  uint8_t* open = nullptr;  // the open second's differences
  uint32_t open_size = 0;
  uint8_t* decoded = nullptr;  // a sealed second, decompressed
  uint32_t decoded_seq = 0;
  bool decoded_valid = false;

  uint8_t* base = nullptr;  // the first state, whole
  uint32_t base_size = 0;
  uint8_t* prev = nullptr;  // the state taken last, whole
  uint32_t prev_size = 0;
  uint8_t* last_key = nullptr;  // the newest key, whole
  uint32_t last_key_size = 0;
  uint8_t* scratch = nullptr;      // a key's difference, decompressed
  uint8_t* restore_key = nullptr;  // a key rebuilt for restoring
  uint32_t restore_key_size = 0;
  uint32_t restore_key_seq = 0;
  bool restore_key_valid = false;
  uint8_t* restored = nullptr;  // a state rebuilt for restoring
  uint8_t* packed = nullptr;    // a second, compressed

  z_stream deflater{};
  z_stream inflater{};
  bool deflater_ready = false, inflater_ready = false;

  bool have_base = false;
  VramSums sums_prev{};      // the video chip's change counts as prev holds its VRAM
  VramSums sums_key{};       // and as last_key holds it
  uint32_t resets_seen = 0;  // machine_reset_count after the ring's own restores
  uint32_t frame = 0;        // frame-end count of the next capture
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
Group& group_at(int logical) {
  return ring.groups[(ring.group_first + logical) % ring.group_capacity];
}

// --- differences -----------------------------------------------------------

struct Pieces {
  StatePiece piece[kStatePieceMax];
  int count;
  uint32_t total;
  Layout layout;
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

// Writes the runs of a difference, each as soon as it is known to end,
// with the live bytes (taken straight from the piece a run lies in) and
// the same bytes written over the reference, which so becomes the live
// stream as the comparison goes on past each run.
struct DiffWriter {
  const Pieces* ps;
  uint8_t* ref;
  uint8_t* out;
  uint32_t length;  // bytes written to out
  // The piece being compared: its bytes and stream offset.
  const uint8_t* piece_data = nullptr;
  uint32_t piece_start = 0;
  bool open = false;
  uint32_t run_start = 0, run_end = 0;
  const uint8_t* run_data = nullptr;  // the live byte at run_start
  bool run_split = false;             // the run reaches over two pieces

  void close() {
    if (!open) return;
    open = false;
    for (uint32_t at = run_start; at < run_end; at += kRunMax) {
      const uint32_t n = run_end - at < kRunMax ? run_end - at : kRunMax;
      uint8_t* bytes = out + length + kRunHead;
      put32(out + length, at);
      put16(out + length + 4, n);
      if (run_split)
        copy_from_pieces(*ps, at, n, bytes);
      else
        std::memcpy(bytes, run_data + (at - run_start), n);
      std::memcpy(ref + at, bytes, n);
      length += kRunHead + n;
    }
  }
  // Bytes [from, to) of the piece being compared changed.
  void mark(uint32_t from, uint32_t to) {
    if (open && from - run_end < kRunGap) {
      if (run_start < piece_start) run_split = true;
      run_end = to;
      return;
    }
    close();
    open = true;
    run_start = from;
    run_end = to;
    run_data = piece_data + (from - piece_start);
    run_split = false;
  }
};

uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Changed bytes of one block of n bytes (of piece offset `at`) that is
// known to differ: 32 bytes at a time, then the words that changed.
void diff_block(DiffWriter& w, const uint8_t* live, const uint8_t* ref, uint32_t at, uint32_t n) {
  uint32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const uint64_t x0 = load64(live + i) ^ load64(ref + i);
    const uint64_t x1 = load64(live + i + 8) ^ load64(ref + i + 8);
    const uint64_t x2 = load64(live + i + 16) ^ load64(ref + i + 16);
    const uint64_t x3 = load64(live + i + 24) ^ load64(ref + i + 24);
    if ((x0 | x1 | x2 | x3) == 0) continue;
    const uint64_t x[4] = {x0, x1, x2, x3};
    for (uint32_t k = 0; k < 4; ++k) {
      if (x[k] == 0) continue;
      const uint32_t word = at + i + 8 * k;
      // Only the bytes from the first to the last that changed.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      const uint32_t first = static_cast<uint32_t>(__builtin_ctzll(x[k])) / 8;
      const uint32_t last = 7 - static_cast<uint32_t>(__builtin_clzll(x[k])) / 8;
#else
      const uint32_t first = static_cast<uint32_t>(__builtin_clzll(x[k])) / 8;
      const uint32_t last = 7 - static_cast<uint32_t>(__builtin_ctzll(x[k])) / 8;
#endif
      w.mark(word + first, word + last + 1);
    }
  }
  for (; i < n; ++i)
    if (live[i] != ref[i]) w.mark(at + i, at + i + 1);
}

// The difference of the live stream against ref, into out; its length.
// ref becomes the live stream, but for the pieces left out (which keep
// what they held). Whole chunks are compared first, so an unchanged one
// costs a single comparison; a changed one is looked at by its quarters,
// and a changed quarter block by block.
// vram_same: the VRAM's 2 KB regions known to equal the reference's (bit
// per region, vram_unchanged), which are not compared.
uint32_t encode_diff(const Pieces& ps, uint8_t* ref, uint32_t ref_size, bool with_fixed,
                     uint32_t vram_same, uint8_t* out) {
  DiffWriter w{&ps, ref, out, 4};
  put32(out, ps.total);
  uint32_t start = 0;
  for (int i = 0; i < ps.count; ++i) {
    const StatePiece& p = ps.piece[i];
    if (p.period != 0 || (p.fixed && !with_fixed)) {
      start += p.size;
      continue;
    }
    w.piece_data = p.data;
    w.piece_start = start;
    const uint8_t* live = p.data;
    const uint8_t* r = ref + start;
    // What lies past the reference's end is all new.
    const uint32_t n = start >= ref_size           ? 0
                       : ref_size - start < p.size ? ref_size - start
                                                   : p.size;
    const bool vram = live == vdp.vram && n == p.size && vram_same != 0;
    const uint32_t chunk_size = vram ? uint32_t{kVramSize / kVramRegions} : kChunk;
    if (n <= kBlock) {
      diff_block(w, live, r, start, n);
    } else {
      for (uint32_t chunk = 0; chunk < n; chunk += chunk_size) {
        const uint32_t chunk_end = n - chunk < chunk_size ? n : chunk + chunk_size;
        if (vram && ((vram_same >> (chunk / chunk_size)) & 1u) != 0) continue;
        if (std::memcmp(live + chunk, r + chunk, chunk_end - chunk) == 0) continue;
        for (uint32_t sub = chunk; sub < chunk_end; sub += kSub) {
          const uint32_t sub_end = chunk_end - sub < kSub ? chunk_end : sub + kSub;
          if (std::memcmp(live + sub, r + sub, sub_end - sub) == 0) continue;
          for (uint32_t off = sub; off < sub_end; off += kBlock) {
            const uint32_t m = sub_end - off < kBlock ? sub_end - off : kBlock;
            if (std::memcmp(live + off, r + off, m) != 0)
              diff_block(w, live + off, r + off, start + off, m);
          }
        }
      }
    }
    if (n < p.size) w.mark(start + n, start + p.size);
    start += p.size;
  }
  w.close();
  return w.length;
}

// The difference written over the stream in out (its size in *size);
// false when the difference does not fit the stream it names.
bool apply_diff_in_place(const uint8_t* d, uint32_t length, uint8_t* out, uint32_t* out_size) {
  if (length < 4) return false;
  const uint32_t total = get32(d);
  if (total > kStreamMax) return false;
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

// Start of the oldest sealed second in the arena (the open one is not there).
size_t arena_tail() { return group_at(0).offset; }
int sealed_count() { return ring.group_count - 1; }
uint32_t open_group_seq() { return ring.group_first_seq + ring.group_count - 1; }

const uint8_t* key_diff_of(int logical_group, uint32_t* length);

// Drops the oldest second: its key and the states after it. The base
// becomes the next second's key.
void drop_oldest_group() {
  if (ring.group_count > 1) {
    uint32_t length = 0;
    const uint8_t* d = key_diff_of(1, &length);
    if (d != nullptr && apply_diff_in_place(d, length, ring.base, &ring.base_size))
      fix_repeats(ring.base, ring.base_size, group_at(1).layout);
  }
  const Group g = group_at(0);
  const uint32_t g_seq = ring.group_first_seq;
  while (ring.count > 0 && entry_at(0).group == g_seq) {
    ring.first = (ring.first + 1) % ring.capacity;
    --ring.count;
    ++ring.first_seq;
  }
  ring.group_first = (ring.group_first + 1) % ring.group_capacity;
  --ring.group_count;
  ++ring.group_first_seq;
  ring.bytes_kept -= g.size;
  if (sealed_count() <= 0) {
    ring.head = 0;
    ring.wrapped = false;
  } else if (ring.wrapped && arena_tail() < ring.head) {
    ring.wrapped = false;  // the run at the arena's end is gone
  }
}

// Room in the arena for n bytes; the oldest seconds make way when needed.
// The open second (the newest group) is never dropped here.
size_t place(size_t n) {
  for (;;) {
    if (sealed_count() <= 0) {
      ring.head = 0;
      ring.wrapped = false;
      return 0;
    }
    const size_t tail = arena_tail();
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

// States in the open second.
int open_states() {
  const uint32_t seq = open_group_seq();
  int n = 0;
  while (n < ring.count && entry_at(ring.count - 1 - n).group == seq) ++n;
  return n;
}

// Moves the open second into the arena: as it is while seconds of its size
// would fill at most half the arena over the whole ring, else compressed.
// A frame's differences are a few hundred bytes for most games, which the
// compressor would halve at some 70 host instructions a byte: more than
// taking the state itself costs. It pays only where a game changes
// kilobytes a frame, which would otherwise shorten the time kept.
bool seal_open_group() {
  if (ring.group_count == 0) return true;
  Group& g = group_at(ring.group_count - 1);
  const uint64_t half_share = uint64_t{ring.arena_size / 2} * static_cast<uint64_t>(open_states());
  const bool pack = uint64_t{ring.open_size} * static_cast<uint64_t>(ring.max_states) > half_share;
  const uint8_t* bytes = ring.open;
  size_t n = ring.open_size;
  if (pack) {
    z_stream& z = ring.deflater;
    deflateReset(&z);
    z.next_in = ring.open;
    z.avail_in = g.key_raw;
    z.next_out = ring.packed;
    z.avail_out = kPackedMax;
    if (deflate(&z, Z_FULL_FLUSH) != Z_OK) return false;
    z.avail_in = ring.open_size - g.key_raw;
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) return false;
    bytes = ring.packed;
    n = kPackedMax - z.avail_out;
  }
  // The open second is the newest group: place() drops only older ones.
  const size_t at = place(n);
  std::memcpy(ring.arena + at, bytes, n);
  Group& sealed = group_at(ring.group_count - 1);
  sealed.offset = static_cast<uint32_t>(at);
  sealed.size = static_cast<uint32_t>(n);
  sealed.raw = ring.open_size;
  sealed.packed = pack;
  ring.head = at + n;
  ring.bytes_kept += n;
  ring.open_size = 0;
  return true;
}

// Opens a new second (after sealing the one before).
bool open_group() {
  // An open second with no state yet (the one a continue opens after a
  // sealed second) takes the key itself: sealed empty, it would be a second
  // without a key, and no state after it could be rebuilt.
  if (ring.group_count > 0 && ring.open_size == 0 && open_states() == 0) {
    group_at(ring.group_count - 1) = Group{};
    return true;
  }
  if (!seal_open_group()) return false;
  while (ring.group_count >= ring.group_capacity) drop_oldest_group();
  group_at(ring.group_count) = Group{};
  ++ring.group_count;
  ring.open_size = 0;
  return true;
}

// The difference of a second's key against the key before it: the open
// second's as it is, a sealed one's decompressed on its own.
const uint8_t* key_diff_of(int logical_group, uint32_t* length) {
  const Group& g = group_at(logical_group);
  if (logical_group == ring.group_count - 1) {
    *length = g.key_raw;
    return ring.open;
  }
  if (!g.packed) {
    *length = g.key_raw;
    return ring.arena + g.offset;
  }
  z_stream& z = ring.inflater;
  inflateReset(&z);
  z.next_in = ring.arena + g.offset;
  z.avail_in = g.size;
  z.next_out = ring.scratch;
  z.avail_out = g.key_raw;
  const int r = inflate(&z, Z_SYNC_FLUSH);
  if ((r != Z_OK && r != Z_BUF_ERROR && r != Z_STREAM_END) || z.avail_out != 0) return nullptr;
  *length = g.key_raw;
  return ring.scratch;
}

// The bytes of second `seq`: the open one as it is, a sealed one
// decompressed (kept for the next call); nullptr on failure.
const uint8_t* group_bytes(uint32_t seq) {
  if (seq == open_group_seq()) return ring.open;
  if (ring.decoded_valid && ring.decoded_seq == seq) return ring.decoded;
  ring.decoded_valid = false;
  const Group& g = group_at(static_cast<int>(seq - ring.group_first_seq));
  if (!g.packed) return ring.arena + g.offset;
  z_stream& z = ring.inflater;
  inflateReset(&z);
  z.next_in = ring.arena + g.offset;
  z.avail_in = g.size;
  z.next_out = ring.decoded;
  z.avail_out = kGroupMax;
  if (inflate(&z, Z_FINISH) != Z_STREAM_END || kGroupMax - z.avail_out != g.raw) return nullptr;
  ring.decoded_valid = true;
  ring.decoded_seq = seq;
  return ring.decoded;
}

// The stream of the state at logical index i, rebuilt; nullptr on failure.
const uint8_t* rebuild(int i, uint32_t* size) {
  int k = i;
  const uint32_t g = entry_at(i).group;
  while (k > 0 && entry_at(k - 1).group == g) --k;
  const uint8_t* bytes = group_bytes(g);
  if (bytes == nullptr) return nullptr;
  if (!ring.restore_key_valid || ring.restore_key_seq != g) {
    // The base is the oldest second's key; each later key is a difference
    // against the one before it.
    ring.restore_key_valid = false;
    std::memcpy(ring.restore_key, ring.base, ring.base_size);
    ring.restore_key_size = ring.base_size;
    const int last = static_cast<int>(g - ring.group_first_seq);
    for (int j = 1; j <= last; ++j) {
      uint32_t length = 0;
      const uint8_t* d = key_diff_of(j, &length);
      if (d == nullptr || !apply_diff_in_place(d, length, ring.restore_key, &ring.restore_key_size))
        return nullptr;
      fix_repeats(ring.restore_key, ring.restore_key_size, group_at(j).layout);
    }
    ring.restore_key_valid = true;
    ring.restore_key_seq = g;
  }
  if (i == k) {
    *size = ring.restore_key_size;
    return ring.restore_key;
  }
  // Each state is a difference against the one before it in its second.
  std::memcpy(ring.restored, ring.restore_key, ring.restore_key_size);
  *size = ring.restore_key_size;
  for (int j = k + 1; j <= i; ++j) {
    const Entry& e = entry_at(j);
    if (!apply_diff_in_place(bytes + e.offset, e.length, ring.restored, size)) return nullptr;
  }
  fix_repeats(ring.restored, *size, group_at(static_cast<int>(g - ring.group_first_seq)).layout);
  return ring.restored;
}

void free_all() {
  if (ring.deflater_ready) deflateEnd(&ring.deflater);
  if (ring.inflater_ready) inflateEnd(&ring.inflater);
  std::free(ring.arena);
  std::free(ring.entries);
  std::free(ring.groups);
  std::free(ring.base);
  std::free(ring.prev);
  std::free(ring.last_key);
  std::free(ring.scratch);
  std::free(ring.restore_key);
  std::free(ring.restored);
  std::free(ring.open);
  std::free(ring.decoded);
  std::free(ring.packed);
  ring = Ring{};
}

// The bytes of the pieces a difference compares, from one stream to another.
void copy_compared(const Pieces& ps, const uint8_t* from, uint8_t* to) {
  uint32_t start = 0;
  for (int i = 0; i < ps.count; ++i) {
    const StatePiece& p = ps.piece[i];
    if (p.period == 0 && !p.fixed) std::memcpy(to + start, from + start, p.size);
    start += p.size;
  }
}

Pieces live_pieces() {
  Pieces ps{};
  ps.count = state_pieces(ps.piece);
  for (int i = 0; i < ps.count; ++i) {
    const StatePiece& p = ps.piece[i];
    if (p.fixed && p.period == 0 && ps.layout.fixed_count < kMaxFixed) {
      ps.layout.fixed_at[ps.layout.fixed_count] = ps.total;
      ps.layout.fixed_size[ps.layout.fixed_count++] = p.size;
    } else if (p.fixed) {
      ps.piece[i].fixed = false;  // more than this ring lays out: compared as it is
    }
    if (p.period != 0 && ps.layout.count < kMaxRepeats && p.period <= p.size)
      ps.layout.repeat[ps.layout.count++] = Repeat{ps.total, p.size, p.period, p.repeat_of};
    else if (p.period != 0)
      ps.piece[i].period = 0;  // more than this ring lays out: compared as it is
    ps.total += p.size;
  }
  return ps;
}

}  // namespace

bool rewind_start(int seconds, int frames_per_second) {
  rewind_stop();
  if (seconds < kRewindMinSeconds) seconds = kRewindMinSeconds;
  if (seconds > kRewindMaxSeconds) seconds = kRewindMaxSeconds;
  if (frames_per_second < 1) frames_per_second = 60;
  ring.seconds = seconds;
  ring.key_every = kKeySeconds * frames_per_second / kRewindInterval;
  ring.max_states = seconds * frames_per_second / kRewindInterval + ring.key_every;
  ring.capacity = ring.max_states + 1;
  // Seconds closed early (too many differences) are shorter: room for one
  // group per state at worst.
  ring.group_capacity = ring.capacity + 1;
  ring.arena_size = kRewindBytesPerMinute * static_cast<size_t>(seconds) / 60;
  if (ring.arena_size < kMinArena) ring.arena_size = kMinArena;
  // The pages of the arena are touched only as seconds reach them.
  ring.arena = static_cast<uint8_t*>(std::malloc(ring.arena_size));
  ring.entries = static_cast<Entry*>(std::calloc(ring.capacity, sizeof(Entry)));
  ring.groups = static_cast<Group*>(std::calloc(ring.group_capacity, sizeof(Group)));
  ring.base = static_cast<uint8_t*>(std::malloc(kStreamMax));
  ring.prev = static_cast<uint8_t*>(std::malloc(kStreamMax));
  ring.last_key = static_cast<uint8_t*>(std::malloc(kStreamMax));
  ring.scratch = static_cast<uint8_t*>(std::malloc(kDiffMax));
  ring.restore_key = static_cast<uint8_t*>(std::malloc(kStreamMax));
  ring.restored = static_cast<uint8_t*>(std::malloc(kStreamMax));
  ring.open = static_cast<uint8_t*>(std::malloc(kGroupMax));
  ring.decoded = static_cast<uint8_t*>(std::malloc(kGroupMax));
  ring.packed = static_cast<uint8_t*>(std::malloc(kPackedMax));
  bool ok = ring.arena && ring.entries && ring.groups && ring.base && ring.prev && ring.last_key &&
            ring.scratch && ring.restore_key && ring.restored && ring.open && ring.decoded &&
            ring.packed;
  // Raw streams, the fastest level: a second is compressed while the next
  // frame waits.
  ok = ok &&
       (ring.deflater_ready = deflateInit2(&ring.deflater, Z_BEST_SPEED, Z_DEFLATED, -kWindowBits,
                                           kMemLevel, Z_DEFAULT_STRATEGY) == Z_OK);
  ok = ok && (ring.inflater_ready = inflateInit2(&ring.inflater, -kWindowBits) == Z_OK);
  if (ok) {
    // zlib allocates the inflater's window at its first use: do it now.
    ring.open[0] = 0;
    deflateReset(&ring.deflater);
    ring.deflater.next_in = ring.open;
    ring.deflater.avail_in = 1;
    ring.deflater.next_out = ring.packed;
    ring.deflater.avail_out = kPackedMax;
    deflate(&ring.deflater, Z_FINISH);
    inflateReset(&ring.inflater);
    ring.inflater.next_in = ring.packed;
    ring.inflater.avail_in = kPackedMax - ring.deflater.avail_out;
    ring.inflater.next_out = ring.decoded;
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
  ring.group_count = 0;
  ring.group_first = 0;
  ring.group_first_seq = 0;
  ring.open_size = 0;
  ring.head = 0;
  ring.wrapped = false;
  ring.bytes_kept = 0;
  ring.have_base = false;
  ring.frame = 0;
  ring.states_in_group = 0;
  ring.stepping = false;
  ring.restore_key_valid = false;
  ring.decoded_valid = false;
  ring.sums_prev.valid = false;
  ring.sums_key.valid = false;
  ring.resets_seen = machine_reset_count;
}

void rewind_capture() {
  if (!ring.running || ring.stepping) return;
  if (ring.resets_seen != machine_reset_count) rewind_clear();
  const uint32_t frame = ring.frame++;
  if (frame % kRewindInterval != 0) return;
  const Pieces ps = live_pieces();
  if (ps.count == 0 || ps.total > kStreamMax) return;
  if (!ring.have_base) {
    copy_from_pieces(ps, 0, ps.total, ring.base);
    ring.base_size = ps.total;
    std::memcpy(ring.last_key, ring.base, ring.base_size);
    ring.last_key_size = ring.base_size;
    ring.have_base = true;
    ring.states_in_group = 0;
  }
  const bool new_layout =
      ring.group_count == 0 || !same_layout(ps.layout, group_at(ring.group_count - 1).layout);
  const bool key = new_layout || ring.states_in_group == 0 || ps.total != ring.prev_size ||
                   ring.open_size + kDiffMax > kGroupMax;
  if (key && !open_group()) return;
  if (key) group_at(ring.group_count - 1).layout = ps.layout;
  while (ring.count >= ring.max_states) drop_oldest_group();
  uint8_t* out = ring.open + ring.open_size;
  const VramSums sums = vram_sums_now();
  const uint32_t length =
      key ? encode_diff(ps, ring.last_key, ring.last_key_size, new_layout,
                        new_layout ? 0 : vram_unchanged(sums, ring.sums_key), out)
          : encode_diff(ps, ring.prev, ring.prev_size, false, vram_unchanged(sums, ring.sums_prev),
                        out);
  ring.sums_prev = sums;
  if (key) ring.sums_key = sums;
  entry_at(ring.count) = Entry{open_group_seq(), ring.open_size, length, frame};
  ++ring.count;
  ring.open_size += length;
  // The state taken is now the reference of the next one (encode_diff
  // wrote it over the reference).
  if (key) {
    group_at(ring.group_count - 1).key_raw = length;
    ring.last_key_size = ps.total;
    fix_repeats(ring.last_key, ring.last_key_size, ps.layout);
    // Only the pieces compared: the next states are compared with it in
    // those alone (a change of the fixed pieces makes a new key).
    copy_compared(ps, ring.last_key, ring.prev);
    ring.prev_size = ring.last_key_size;
    ring.states_in_group = 0;
  } else {
    ring.prev_size = ps.total;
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
  if (stream == nullptr) return false;
  // The ring's states carry no section checksums; a copy gets them.
  if (stream != ring.restored) std::memcpy(ring.restored, stream, size);
  state_seal(ring.restored, size);
  if (state_check(ring.restored, size) != StateError::kNone) return false;
  state_apply(ring.restored, size);
  ring.resets_seen = machine_reset_count;
  ring.sums_prev.valid = false;  // the VRAM was written without counting
  ring.sums_key.valid = false;
  ring.cursor = target;
  ring.restored_frame = entry_at(target).frame;
  return true;
}

void rewind_continue() {
  if (!ring.stepping) return;
  ring.stepping = false;
  if (ring.cursor >= ring.count) return;  // nothing was restored
  const Entry shown = entry_at(ring.cursor);
  // The next key is a difference against the key of the second shown,
  // which the step back rebuilt.
  if (ring.restore_key_valid && ring.restore_key_seq == shown.group) {
    std::memcpy(ring.last_key, ring.restore_key, ring.restore_key_size);
    ring.last_key_size = ring.restore_key_size;
  }
  ring.count = ring.cursor + 1;
  // Asked before the seconds after it go, which would make it the newest.
  const bool shown_open = shown.group == open_group_seq();
  // The seconds after the one shown go; the one shown keeps its bytes (its
  // states after the one shown are no longer listed).
  while (ring.group_count > 0 &&
         ring.group_first_seq + static_cast<uint32_t>(ring.group_count) - 1 > shown.group)
    --ring.group_count;
  if (shown_open) {
    ring.open_size = shown.offset + shown.length;
  } else {
    // The second shown is sealed: an empty open second follows it.
    group_at(ring.group_count) = Group{};
    group_at(ring.group_count).layout = group_at(ring.group_count - 1).layout;
    ++ring.group_count;
    ring.open_size = 0;
  }
  ring.bytes_kept = 0;
  ring.head = 0;
  ring.wrapped = false;
  for (int i = 0; i < sealed_count(); ++i) {
    const Group& g = group_at(i);
    ring.bytes_kept += g.size;
    if (i > 0 && g.offset < group_at(i - 1).offset) {
      ring.wrapped = true;
      ring.wrap_end = group_at(i - 1).offset + group_at(i - 1).size;
    }
    ring.head = g.offset + g.size;
  }
  ring.frame = ring.restored_frame + 1;
  ring.states_in_group = 0;        // the next state is a key
  ring.restore_key_valid = false;  // new seconds take the dropped ones' numbers
  ring.decoded_valid = false;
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
  // The sealed seconds, the open one, the whole streams and work
  // buffers, the tables and zlib's own (a compressor takes
  // 2^(window + 2) + 2^(table + 9) bytes, a decompressor its window and
  // about 7 KB).
  constexpr size_t kZlib = (size_t{1} << (kWindowBits + 2)) + (size_t{1} << (kMemLevel + 9)) +
                           (size_t{1} << kWindowBits) + 7200;
  return ring.bytes_kept + 4 * size_t{kStreamMax} + 2 * size_t{kGroupMax} + kPackedMax +
         sizeof(Entry) * static_cast<size_t>(ring.capacity) +
         sizeof(Group) * static_cast<size_t>(ring.group_capacity) + kZlib;
}

size_t rewind_bytes_budget() { return ring.arena_size; }
