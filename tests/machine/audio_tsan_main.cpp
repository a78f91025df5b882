// Thread-race check of the audio hand-over, built with ThreadSanitizer: the
// mixer runs on a second thread, as on the display library's audio thread,
// while the main thread programs the sound chip, flushes it at "frame ends",
// resets it (rebuilding the noise table) and switches the sound on and off.
// ThreadSanitizer fails the run on any data race; the program also checks
// that every sample the mixer produced lies within the mixer's range.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "machine/audio.h"
#include "machine/psg.h"

namespace {

std::atomic<bool> done{false};
std::atomic<int> callbacks{0};
std::atomic<int> bad_samples{0};

void audio_thread() {
  std::vector<uint8_t> stream(4 * kAudioFrames);
  while (!done.load()) {
    audio_mix(nullptr, stream.data(), static_cast<int>(stream.size()));
    for (int i = 0; i < kAudioFrames; ++i) {
      const int16_t v = static_cast<int16_t>(stream[4 * i] | stream[4 * i + 1] << 8);
      if (v < -30720 || v > 30716) bad_samples.fetch_add(1);
    }
    callbacks.fetch_add(1);
  }
}

}  // namespace

int main() {
  psg_reset(set_channel);
  psg_sync(1);
  audio_set_enabled(1);
  audio_set_ready(1);

  std::thread mixer(audio_thread);
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  int frames = 0;
  while (callbacks.load() < 300 || frames < 300) {
    // One frame of a game: tone and noise bytes, then the frame end.
    for (int k = 0; k < 8; ++k) {
      const int ch = next() % 3;
      psg_write(static_cast<uint8_t>(0x80 | ch << 5 | (next() & 0x0F)));
      psg_write(static_cast<uint8_t>(next() & 0x3F));
      psg_write(static_cast<uint8_t>(0x90 | (next() % 4) << 5 | (next() & 0x0F)));
    }
    psg_write(static_cast<uint8_t>(0xE0 | (next() & 7)));
    psg_sync(2);
    ++frames;
    if (frames % 7 == 0) {  // machine reset, as a menu or a cartridge load does
      psg_reset(set_channel);
      psg_sync(1);
    }
    if (frames % 13 == 0) reset_audio_channels();  // back-to-back rebuilds
    if (frames % 50 == 0) audio_set_enabled(frames % 100 != 0);
  }
  done.store(true);
  mixer.join();
  audio_set_ready(0);

  std::printf("%d frames, %d callbacks, %d samples out of range\n", frames, callbacks.load(),
              bad_samples.load());
  return bad_samples.load() == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
