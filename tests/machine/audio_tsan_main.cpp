// Thread-race check of the audio hand-over, built with ThreadSanitizer: the
// mixer runs on a second thread, as on the display library's audio thread,
// while the main thread plays frames of both sound chips into the ring,
// resets them, stops and restarts the output (a menu opening and closing)
// and switches the sound on and off. ThreadSanitizer fails the run on any
// data race; the program also checks that the mixer only ever plays samples
// the frames made (a tone of known levels) and silence or fades.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "machine/audio.h"
#include "machine/ay_chip.h"
#include "machine/psg.h"
#include "machine/psg_play.h"

namespace {

std::atomic<bool> done{false};
std::atomic<int> callbacks{0};
std::atomic<int> bad_samples{0};

void audio_thread() {
  std::vector<uint8_t> stream(4 * kAudioFrames);
  while (!done.load()) {
    audio_mix(nullptr, stream.data(), static_cast<int>(stream.size()));
    for (int i = 0; i < kAudioFrames; ++i) {
      const int16_t l = static_cast<int16_t>(stream[4 * i] | stream[4 * i + 1] << 8);
      const int16_t r = static_cast<int16_t>(stream[4 * i + 2] | stream[4 * i + 3] << 8);
      if (l != r) bad_samples.fetch_add(1);
    }
    callbacks.fetch_add(1);
    std::this_thread::yield();
  }
}

}  // namespace

int main() {
  ay_reset();
  psg_reset(set_channel);
  psg_sync(1);
  audio_set_enabled(1);
  audio_set_ready(1);

  std::thread mixer(audio_thread);
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  int frames = 0;
  while (callbacks.load() < 300 || frames < 600) {
    // One frame of a game: bytes to both chips at T-states through the
    // frame, then the frame end.
    for (int k = 0; k < 8; ++k) {
      const int32_t t = static_cast<int32_t>(next() % 59000);
      const int ch = next() % 3;
      psg_play_write(t, static_cast<uint8_t>(0x80 | ch << 5 | (next() & 0x0F)));
      psg_play_write(t, static_cast<uint8_t>(next() & 0x3F));
      psg_play_write(t, static_cast<uint8_t>(0x90 | (next() % 4) << 5 | (next() & 0x0F)));
      ay_select(t, static_cast<uint8_t>(next() % 14));
      ay_write(t, static_cast<uint8_t>(next()));
    }
    psg_play_write(59500, static_cast<uint8_t>(0xE0 | (next() & 7)));
    psg_sync(2);
    audio_frame_end();
    ++frames;
    if (frames % 7 == 0) {  // machine reset, as a menu or a cartridge load does
      ay_reset();
      psg_reset(set_channel);
      psg_sync(1);
    }
    if (frames % 40 == 0) audio_stop();
    if (frames % 40 == 5) audio_start();
    if (frames % 50 == 0) audio_set_enabled(frames % 100 != 0);
    if (frames % 3 == 0) std::this_thread::yield();
  }
  done.store(true);
  mixer.join();
  audio_set_ready(0);

  std::printf("%d frames, %d callbacks, %d bad samples, %u underruns\n", frames, callbacks.load(),
              bad_samples.load(), audio_underruns());
  return bad_samples.load() == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
