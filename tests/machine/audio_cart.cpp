// Integration: our tone cartridge (carts_sound/tone.asm) run by the
// processor and the machine from our own boot ROM, its sound taken
//  - from the samples each frame end makes, and
//  - through the display library's audio device, with SDL's file-writing
//    driver, the mixer running on SDL's audio thread while the machine runs.
// Both must show tone A (channel 0, period 0x0FE: 3579545 / (32 * 254) =
// 440.4 Hz, loudest: a swing of 2 x 7679) and then tone B (channel 1,
// period 0x07F: 880.8 Hz, attenuation 4: a swing of 2 x 3057),
// each for about 40 frames, then silence.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_device.h"
#include "controls/app_state.h"
#include "controls/device.h"
#include "controls/host.h"
#include "machine/audio.h"
#include "machine/audio_capture.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/scanline.h"
#include "z80/z80.h"

namespace {

constexpr int kFrames = 100;
constexpr double kFrameSeconds = 59666.0 / 3579545.0;  // NTSC frame

int frames_done = 0;
void (*per_frame)() = nullptr;

void frame_present() {
  ++frames_done;
  if (per_frame) per_frame();
  if (frames_done >= kFrames) machine_stop = true;
}

// Sample frames due by the end of video frame n.
long samples_due(int n) { return static_cast<long>(n * kFrameSeconds * kAudioRate); }

class SoundCart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(alloc_machine());
    ASSERT_TRUE(init_renderer());
    ASSERT_EQ(load_bios(SOUND_CART_DIR "/boot.rom"), 1);
    ASSERT_EQ(load_cartridge_file(SOUND_CART_DIR "/tone.rom"), 1);
    machine_hooks = MachineHooks{};
    machine_hooks.frame_present = frame_present;
    machine_stop = false;
    frames_done = 0;
    set_video_timing(1);
    audio_ring_clear();  // nothing left from an earlier test
  }
  void TearDown() override {
    per_frame = nullptr;
    machine_hooks = MachineHooks{};
    free_renderer();
    free_machine();
  }
  static void run_cartridge() {
    machine_reset();
    z80_run();
    ASSERT_EQ(frames_done, kFrames);
  }
  static void use_cartridge(const char* name) {
    ASSERT_EQ(load_cartridge_file((std::string(SOUND_CART_DIR "/") + name).c_str()), 1);
  }
};

// Windows of one frame's samples: tone A, then tone B, each 40 frames
// within `slack`, a window each between them where one changes to the
// other, then silence to the end.
void check_tones(const std::vector<int16_t>& mono, int slack) {
  const size_t window = 735;
  const std::vector<Stretch> st = stretches(
      mono, window, {3579545.0 / (32 * 254), 3579545.0 / (32 * 127)}, 2 * 3057 - 400, kAudioRate);
  std::string seen;
  for (const Stretch& x : st) {
    seen += x.kind == 0 ? "A" : x.kind == 1 ? "B" : x.kind == -1 ? "-" : "?";
    seen += std::to_string(x.windows) + " ";
  }
  std::printf("windows of 735 samples: %s\n", seen.c_str());
  size_t i = 0;
  while (i < st.size() && st[i].kind < 0) ++i;
  ASSERT_LT(i + 2, st.size()) << seen;
  EXPECT_EQ(st[i].kind, 0) << seen;
  EXPECT_NEAR(static_cast<double>(st[i].windows), 40, slack) << seen;
  size_t j = i + 1;
  if (j < st.size() && st[j].kind == -2 && st[j].windows == 1) ++j;
  ASSERT_LT(j, st.size()) << seen;
  EXPECT_EQ(st[j].kind, 1) << seen;
  EXPECT_NEAR(static_cast<double>(st[j].windows), 40, slack) << seen;
  size_t k = j + 1;
  if (k < st.size() && st[k].kind == -2 && st[k].windows == 1) ++k;
  ASSERT_LT(k, st.size()) << seen;
  EXPECT_EQ(st[k].kind, -1) << seen;
  EXPECT_EQ(k + 1, st.size()) << "silence to the end: " << seen;
}

}  // namespace

TEST_F(SoundCart, SamplesOfEachFrameEnd) {
  static std::vector<int16_t> mono;
  mono.clear();
  per_frame = [] {
    const int16_t* s;
    const int n = audio_frame_samples(&s);
    mono.insert(mono.end(), s, s + n);
  };
  run_cartridge();
  EXPECT_EQ(mono.size(), static_cast<size_t>(kFrames * 735));
  check_tones(mono, 1);
}

// The real device path: open_audio with SDL's disk driver, which calls the
// mixer on its own thread and appends each buffer to a file. The machine is
// paced to the device, as the frame pacing holds it to the sound card's
// rate in the program: a frame waits while the ring holds more than its
// target fill and a buffer. The file is searched for the tones, since the
// driver writes silence around the callback's data.
TEST_F(SoundCart, ThroughTheAudioDevice) {
  const std::string path = std::string(CV_BINARY_DIR) + "/sound_cart_capture.raw";
  std::remove(path.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "5", 1);    // a buffer every 5 ms: faster than real time
  while (get_volume() < 100) volume_up();  // full volume: the mixer's bytes unscaled
  host_use_virtual();
  host_virtual_reset(0);
  app.settings.snd_enable = 1;

  ASSERT_EQ(open_audio(app.settings.snd_enable), 1);
  struct stat st {};
  const long base_bytes = stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
  per_frame = [] {
    while (audio_ring_fill() > kRingTarget + kAudioFrames) std::this_thread::yield();
  };
  run_cartridge();
  // Let the last frames reach the file, then close (which flushes it).
  per_frame = nullptr;
  {
    const long want = base_bytes + 4 * (samples_due(kFrames) + kRingSize + 4 * kAudioFrames);
    struct stat s {};
    while (!(stat(path.c_str(), &s) == 0 && s.st_size >= want)) std::this_thread::yield();
  }
  close_audio();

  std::printf("underruns %u, steering %d ppm\n", audio_underruns(), audio_steer_ppm());
  const StereoCapture c = decode_stereo(read_whole_file(path));
  std::remove(path.c_str());
  ASSERT_EQ(c.left, c.right);
  // The machine waits for the driver, never the other way round; the ring
  // and its steering keep the tones' lengths.
  check_tones(c.left, 3);
}

// carts_sound/pulses.asm: the frame interrupt switches a tone on and off at
// every frame. Each pulse lasts one frame (735 samples), every one is there,
// and they start two frames apart, to the sample.
// `tolerance`: how far a pulse's length may stray from 735; `step`: how
// far two consecutive pulses may differ; `skip`: pulses cut off at the start.
void check_pulses(const std::vector<int16_t>& mono, size_t tolerance, long step, size_t skip,
                  size_t* count) {
  std::vector<Pulse> p = find_pulses(mono, 7679, 200);
  p.erase(p.begin(), p.begin() + static_cast<long>(std::min(skip, p.size())));
  if (skip > 0 && !p.empty()) p.pop_back();  // and the last, faded out where the run ended
  *count = p.size();
  ASSERT_GE(p.size(), 2u);
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(p[i].length), 735, static_cast<double>(tolerance)) << i;
    if (i > 0) {
      EXPECT_NEAR(static_cast<double>(p[i].start - p[i - 1].start), 1470,
                  static_cast<double>(2 * tolerance))
          << "pulse " << i << " lost or moved";
      EXPECT_LE(std::abs(static_cast<long>(p[i].length) - static_cast<long>(p[i - 1].length)), step)
          << "pulses " << i - 1 << " and " << i;
    }
  }
  size_t shortest = p[0].length, longest = p[0].length;
  for (const Pulse& x : p) {
    shortest = std::min(shortest, x.length);
    longest = std::max(longest, x.length);
  }
  std::printf("%zu pulses, %zu-%zu samples long\n", p.size(), shortest, longest);
}

TEST_F(SoundCart, OneFramePulsesInTheFrameSamples) {
  use_cartridge("pulses.rom");
  static std::vector<int16_t> mono;
  mono.clear();
  per_frame = [] {
    const int16_t* s;
    const int n = audio_frame_samples(&s);
    mono.insert(mono.end(), s, s + n);
  };
  run_cartridge();
  size_t count = 0;
  check_pulses(mono, 1, 0, 0, &count);
  EXPECT_GE(count, static_cast<size_t>(kFrames / 2 - 2)) << "none lost";
}

// The device path as the program runs it: the frames come on a clock of
// their own (the host's), which drifts from the sound card's by a fraction
// of a percent, and the steering follows the drift with a small, smooth
// ratio. Here the frame clock is the device's consumption scaled by the
// case's drift: the frame after frame n is due once the device has taken
// n + 1 nominal frames at that rate, less the ring's target and half a
// buffer (the device takes a buffer at a time, so it has taken half a
// buffer more on average when the frame runs). Until the device starts
// taking samples the frames run freely, and a ring about to run dry never
// waits. Every pulse comes through, each
// within the steering's 0.5 % of 735 samples, and consecutive pulses within
// a sample of each other.
namespace {
long written_total = 0;
double clock_scale = 1;
bool host_stalled = false;  // the run was held up: the ring ran dry while the frames waited
void pace_to_drifting_clock() {
  const int16_t* s;
  written_total += audio_frame_samples(&s);
  if (written_total == audio_ring_fill()) return;  // the device has not started
  const double due =
      (frames_done + 1) * kFrameSeconds * kAudioRate * clock_scale - kRingTarget - kAudioFrames / 2;
  // A card that takes nothing for this long is not waiting for us: the host
  // held the frames up until the ring ran dry, and the reader now waits for
  // the ring's target fill, which only more frames give.
  constexpr auto kStallLimit = std::chrono::milliseconds(200);
  long taken = written_total - audio_ring_fill();
  auto since = std::chrono::steady_clock::now();
  while (static_cast<double>(taken) < due && audio_ring_fill() >= kAudioFrames) {
    std::this_thread::yield();
    const long now_taken = written_total - audio_ring_fill();
    const auto now = std::chrono::steady_clock::now();
    if (now_taken != taken) {
      taken = now_taken;
      since = now;
    } else if (now - since > kStallLimit) {
      host_stalled = true;
      return;
    }
  }
}
}  // namespace

TEST_F(SoundCart, OneFramePulsesThroughTheAudioDevice) {
  use_cartridge("pulses.rom");
  const std::string path = std::string(CV_BINARY_DIR) + "/sound_pulses_capture.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "5", 1);
  host_use_virtual();
  host_virtual_reset(0);
  app.settings.snd_enable = 1;
  while (get_volume() < 100) volume_up();  // full volume: the mixer's samples unscaled
  // Frame clocks 0.3 % slower and faster than the card's.
  // A run the host held up (another process took the processor until the
  // ring ran dry: an underrun before the run ended) says nothing of the
  // timing; it is made again, three times at most.
  constexpr int kAttempts = 3;
  for (const double scale : {1.003, 0.997}) {
    SCOPED_TRACE(scale);
    uint32_t underruns_before = 0;
    bool held_up = true;
    for (int attempt = 0; attempt < kAttempts && held_up; ++attempt) {
      std::remove(path.c_str());
      audio_ring_clear();
      clock_scale = scale;
      written_total = 0;
      frames_done = 0;
      host_stalled = false;
      machine_stop = false;
      ASSERT_EQ(open_audio(app.settings.snd_enable), 1);
      underruns_before = audio_underruns();
      per_frame = pace_to_drifting_clock;
      run_cartridge();
      per_frame = nullptr;
      held_up = host_stalled || audio_underruns() != underruns_before;
      // Drains the ring, unless the reader has stopped (it would not start
      // again for what is left).
      while (audio_ring_fill() > 0 && audio_ring_playing()) std::this_thread::yield();
      SDL_Delay(50);
      close_audio();
      if (held_up) std::printf("frame clock x %.3f: the host held the run up, made again\n", scale);
    }
    ASSERT_FALSE(held_up) << "every attempt was held up by the host";
    std::printf("frame clock x %.3f: steering %d ppm\n", scale, audio_steer_ppm());
    const StereoCapture c = decode_stereo(read_whole_file(path));
    std::remove(path.c_str());
    ASSERT_EQ(c.left, c.right);
    // The output starts from the newest frames once the device runs, and
    // the pulses it starts with may be cut by its fade-in: from the third
    // on, every pulse is there (a lost one breaks the spacing).
    size_t count = 0;
    check_pulses(c.left, 5, 1, 3, &count);
    EXPECT_GE(count, static_cast<size_t>(kFrames / 2 - 8));
    EXPECT_LE(audio_underruns() - underruns_before, 1u) << "only where the run ended";
  }
}

// carts_sound/noise.asm: periodic noise at rate 0 (a pulse every 16 of
// 3579545 / 512 register clocks a second), white noise, periodic noise
// clocked by tone channel 2 at period 100, each 30 frames, then silence.
TEST_F(SoundCart, PeriodicAndWhiteNoise) {
  use_cartridge("noise.rom");
  static std::vector<int16_t> mono;
  mono.clear();
  per_frame = [] {
    const int16_t* s;
    const int n = audio_frame_samples(&s);
    mono.insert(mono.end(), s, s + n);
  };
  run_cartridge();
  const size_t f = 735;
  const Window periodic = measure(mono, 5 * f, 20 * f, kAudioRate);
  EXPECT_NEAR(periodic.hz / (3579545.0 / 512 / 16), 1.0, 0.01);
  const Window by_tone = measure(mono, 65 * f, 20 * f, kAudioRate);
  EXPECT_NEAR(by_tone.hz / (3579545.0 / (32 * 100) / 16), 1.0, 0.01);
  // White noise: loud and no steady pitch (pitch windows disagree).
  const Window w1 = measure(mono, 35 * f, f, kAudioRate), w2 = measure(mono, 45 * f, f, kAudioRate);
  EXPECT_GT(w1.swing, 10000);
  EXPECT_NE(w1.hz, w2.hz);
  std::printf("periodic %.1f Hz, by tone 2 %.1f Hz, white windows %.0f / %.0f Hz\n", periodic.hz,
              by_tone.hz, w1.hz, w2.hz);
  EXPECT_LT(measure(mono, 95 * f, 4 * f, kAudioRate).swing, 64) << "silence at the end";
}
