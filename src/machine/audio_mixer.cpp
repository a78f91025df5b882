// Audio output: the sample ring between the frame end and the display
// library's audio thread, and the callback that copies it out.
//
// The main thread puts each frame's samples into the ring at the frame end
// (audio_frame.cpp); audio_mix, on the audio thread, only copies them out,
// as mono on both channels of signed 16-bit little-endian stereo frames.
// The device itself is opened, paused and closed in audio_sdl.cpp.
//
// Hand-over without a lock: one writer and one reader, each owning its
// position (`ring_write`, `ring_read`, free-running counters); the writer
// publishes its samples with a release store of its position and the reader
// takes them with an acquire load, and the other way round for the space.
// The switches (ready, enabled, stop) are atomic words.
//
// The reader starts playing once the ring holds the steering's target fill,
// from the newest samples at that fill, fading in over kFadeSamples; when the ring runs dry (the
// emulation has stopped) or the main thread asks it to stop (a menu opens), it fades the last
// sample out to silence instead of repeating anything, and a stop drops what the ring still holds,
// so the sound resumes with the game's present.
#include <atomic>
#include <cstring>

#include "machine/audio.h"

namespace {

constexpr uint32_t kRingMask = kRingSize - 1;
static_assert((kRingSize & kRingMask) == 0, "the ring size is a power of 2");

int16_t ring[kRingSize];
std::atomic<uint32_t> ring_write{0};
std::atomic<uint32_t> ring_read{0};
std::atomic<int> mix_enabled{0};
std::atomic<int> mix_ready{0};
std::atomic<int> mix_stop{0};
std::atomic<int> mix_playing{0};  // the reader is playing: the steering applies
std::atomic<uint32_t> underruns{0};
std::atomic<int> mix_faded{1};  // after a stop: the output has reached silence

// The reader's own state (audio thread, or a test calling the mixer).
struct Reader {
  bool playing = false;
  int gain = 0;  // 0..kFadeSamples
  int16_t last = 0;
};
Reader reader;

inline void store_le16(uint8_t* p, int16_t v) {
  const uint16_t u = static_cast<uint16_t>(v);
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    std::memcpy(p, &u, 2);
  } else {
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
  }
}

}  // namespace

void audio_set_enabled(int enabled) { mix_enabled.store(enabled != 0, std::memory_order_relaxed); }

void audio_set_ready(int ready) { mix_ready.store(ready != 0, std::memory_order_release); }

void audio_stop() {
  mix_faded.store(0, std::memory_order_relaxed);
  mix_stop.store(1, std::memory_order_release);
}

void audio_start() { mix_stop.store(0, std::memory_order_release); }

int audio_faded_out() { return mix_faded.load(std::memory_order_acquire); }

int audio_ring_fill() {
  return static_cast<int>(ring_write.load(std::memory_order_relaxed) -
                          ring_read.load(std::memory_order_acquire));
}

bool audio_ring_playing() { return mix_playing.load(std::memory_order_relaxed) != 0; }

void audio_ring_clear() {
  ring_read.store(ring_write.load(std::memory_order_relaxed), std::memory_order_release);
  reader = Reader{};
  mix_playing.store(0, std::memory_order_relaxed);
}

uint32_t audio_underruns() { return underruns.load(std::memory_order_relaxed); }

// Main thread: as many of the n samples as there is room for; a ring nobody
// reads (no device) fills up and then takes nothing more.
void audio_ring_put(const int16_t* samples, int n) {
  const uint32_t w = ring_write.load(std::memory_order_relaxed);
  const uint32_t r = ring_read.load(std::memory_order_acquire);
  const uint32_t room = kRingSize - (w - r);
  const uint32_t count = static_cast<uint32_t>(n) < room ? static_cast<uint32_t>(n) : room;
  const uint32_t at = w & kRingMask;
  const uint32_t first = count < kRingSize - at ? count : kRingSize - at;
  std::memcpy(ring + at, samples, first * sizeof(int16_t));
  std::memcpy(ring, samples + first, (count - first) * sizeof(int16_t));
  ring_write.store(w + count, std::memory_order_release);
}

void audio_mix(void*, uint8_t* stream, int len) {
  if (!mix_ready.load(std::memory_order_acquire)) return;
  if (len <= 0) return;
  const uint32_t w = ring_write.load(std::memory_order_acquire);
  uint32_t r = ring_read.load(std::memory_order_relaxed);
  if (!mix_enabled.load(std::memory_order_relaxed)) {
    std::memset(stream, 0, static_cast<size_t>(len));
    reader = Reader{};
    mix_playing.store(0, std::memory_order_relaxed);
    ring_read.store(w, std::memory_order_release);
    return;
  }
  const int frames = len / 4;
  const bool stop = mix_stop.load(std::memory_order_acquire) != 0;
  Reader rd = reader;
  if (stop) {
    rd.playing = false;
  } else if (!rd.playing && w - r >= static_cast<uint32_t>(kRingTarget)) {
    // Start from the newest samples: what waited longer (made while nobody
    // played them) would only delay the sound.
    rd.playing = true;
    r = w - kRingTarget;
  }
  uint8_t* out = stream;
  int i = 0;
  if (rd.playing && rd.gain == kFadeSamples) {
    // Playing at full level: a plain copy of what the ring holds.
    const int ready = w - r < static_cast<uint32_t>(frames) ? static_cast<int>(w - r) : frames;
    for (; i < ready; ++i, out += 4, ++r) {
      const int16_t v = ring[r & kRingMask];
      store_le16(out, v);
      store_le16(out + 2, v);
    }
    if (ready > 0) rd.last = ring[(r - 1) & kRingMask];
  }
  for (; i < frames; ++i, out += 4) {
    int16_t v;
    if (rd.playing && r != w) {
      v = ring[r & kRingMask];
      ++r;
      rd.last = v;
      if (rd.gain < kFadeSamples) ++rd.gain;
    } else {
      if (rd.playing) {
        rd.playing = false;
        underruns.fetch_add(1, std::memory_order_relaxed);
      }
      v = rd.last;
      if (rd.gain > 0) --rd.gain;
    }
    const int16_t s =
        rd.gain == kFadeSamples ? v : static_cast<int16_t>(v * rd.gain / kFadeSamples);
    store_le16(out, s);
    store_le16(out + 2, s);
  }
  if (stop) r = w;  // what was made before the stop is not played later
  if (stop && rd.gain == 0) mix_faded.store(1, std::memory_order_release);
  reader = rd;
  mix_playing.store(rd.playing, std::memory_order_relaxed);
  ring_read.store(r, std::memory_order_release);
}
